/*
 * Unit tests of Application's window, viewport, frame, focus, input and mode logic, run against
 * recording doubles. Each double appends its name and arguments to one shared list, and each test
 * drains that list with s_take to compare the calls and their order. The doubles are registered
 * once on the shared test provider and reused by every test, so the render test that makes
 * beginScene fail restores it. TestableApplication swaps in a RecordingGame and exposes setters
 * for protected resolution, aspect and mode fields, so tests set state directly instead of through
 * initialize.
 */
#include "Application/Application/Application.h"

#include "Interface/Render/GraveyardInterface.h"
#include "Interface/Input/InputServiceInterface.h"
#include "Interface/Particle/ParticleServiceInterface.h"
#include "Interface/Particle/ParticleServiceInterface2.h"
#include "Interface/Platform/PlatformInterface.h"
#include "Interface/Render/RenderServiceInterface.h"

#include "Support/Scene/StubRenderService.h"

#include "Support/TestServices.h"

#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace Tavik
{
    namespace
    {
        // Function-local static, so the list exists before any double records into it, whatever
        // the order of static initialization.
        std::vector<std::string> & s_calls()
        {
            static std::vector<std::string> calls;

            return calls;
        }

        // Swaps the shared list out, returning everything recorded so far and leaving the list
        // empty for the next step of the test.
        std::vector<std::string> s_take()
        {
            std::vector<std::string> calls;
            calls.swap( s_calls() );

            return calls;
        }

        // Builds one entry as the name followed by each argument after a space, using default
        // stream formatting. Bools appear as 1 or 0 and a float of 16.5 as "16.5"; the tests
        // compare these exact strings.
        template<class ... Args>
        void s_record( const char * _name, const Args & ... _args )
        {
            std::ostringstream stream;
            stream << _name;
            ((stream << " " << _args), ...);

            s_calls().push_back( stream.str() );
        }

        // Formats a point as x:y, for example 0.5:0.5, matching the expected strings in the mouse
        // tests.
        std::string s_point( const mt::vec2f & _point )
        {
            std::ostringstream stream;
            stream << _point.x << ":" << _point.y;

            return stream.str();
        }

        // The game as the application drives it: every call written down, the answers set.
        class RecordingGame
            : public ServiceBase<GameServiceInterface>
        {
        public:
            bool initialize( const tessel::const_string &, std::uint32_t, const TMapParams &, const String & ) override { return true; }
            void finalize() override { s_record( "game.finalize" ); }
            void run() override {}
            void setDevelopmentMode( bool ) override {}
            void setPlatformName( const tessel::const_string & ) override {}
            bool beginUpdate() override { s_record( "game.beginUpdate" ); return beginUpdateResult; }
            void tick( float _timing ) override { s_record( "game.tick", _timing ); }
            void update() override { s_record( "game.update" ); }
            void render() override { s_record( "game.render" ); }
            Player * getPlayer() const override { return nullptr; }
            void setCursorMode( bool ) override {}
            float getTimingFactor() const override { return 1.f; }
            void setTimingFactor( float ) override {}
            const WString & getParam( const tessel::const_string & ) const override { return m_empty; }
            bool hasParam( const tessel::const_string & ) const override { return false; }
            // Pack additions record every field of the descriptor, so a test can compare the whole
            // description in one string.
            void addResourcePack( const ResourcePackDesc & _desc ) override { this->recordPack_( "game.addResourcePack", _desc ); }
            void addLanguagePack( const ResourcePackDesc & _desc ) override { this->recordPack_( "game.addLanguagePack", _desc ); }
            bool loadResourcePak( const ResourcePackDesc & ) override { return true; }
            void setLocale( const tessel::const_string & ) override {}
            const tessel::const_string & getLocale() const override { return m_locale; }
            bool loadConfigPaks() override { return true; }
            bool loadPersonality( const tessel::const_string & ) override { return true; }
            void initializeRenderResources() override {}
            void finalizeRenderResources() override {}
            // Leaving is recorded by name only and entering with the point, so the mouse tests can
            // tell which happened and where.
            void onAppMouseLeave() override { s_record( "game.onAppMouseLeave" ); }
            void onAppMouseEnter( const mt::vec2f & _point ) override { s_record( "game.onAppMouseEnter", s_point( _point ) ); }
            void onAppMousePosition( const mt::vec2f & ) override {}
            void onFocus( bool _focus ) override { s_record( "game.onFocus", _focus ); }
            void onFullscreen( const Resolution & _resolution, bool _fullscreen ) override { s_record( "game.onFullscreen", _resolution.getWidth(), _resolution.getHeight(), _fullscreen ); }
            void onFixedContentResolution( const Resolution &, bool _fixed ) override { s_record( "game.onFixedContentResolution", _fixed ); }
            void onRenderViewport( const Viewport &, const Resolution & ) override {}
            void onGameViewport( const Viewport &, float ) override {}
            bool onClose() override { s_record( "game.onClose" ); return closeResult; }
            void onUserEvent( const tessel::const_string & _event, const TMapParams & ) override { s_record( "game.onUserEvent", _event.c_str() ); }
            void turnSound( bool _turn ) override { s_record( "game.turnSound", _turn ); }

            bool handleKeyEvent( const mt::vec2f &, std::uint32_t _key, std::uint32_t, bool _isDown, bool ) override { s_record( "game.handleKeyEvent", _key, _isDown ); return false; }
            bool handleMouseButtonEvent( std::uint32_t, const mt::vec2f &, std::uint32_t _button, bool ) override { s_record( "game.handleMouseButtonEvent", _button ); return buttonResult; }
            bool handleMouseButtonEventBegin( std::uint32_t, const mt::vec2f &, std::uint32_t _button, bool ) override { s_record( "game.handleMouseButtonEventBegin", _button ); return false; }
            bool handleMouseButtonEventEnd( std::uint32_t, const mt::vec2f &, std::uint32_t _button, bool ) override { s_record( "game.handleMouseButtonEventEnd", _button ); return false; }
            bool handleMouseMove( std::uint32_t, const mt::vec2f & _point, float, float ) override { s_record( "game.handleMouseMove", s_point( _point ) ); return false; }
            bool handleMouseWheel( std::uint32_t, const mt::vec2f &, std::int32_t _wheel ) override { s_record( "game.handleMouseWheel", _wheel ); return false; }

        public:
            // Answers the tests set per case: beginUpdateResult is what beginUpdate returns,
            // closeResult what onClose returns, and buttonResult what handleMouseButtonEvent
            // returns. The begin and end button handlers always answer false.
            bool beginUpdateResult = true;
            bool closeResult = true;
            bool buttonResult = false;

        private:
            // Writes name, type, path and locale as text, then Dev and PreLoad through the stream,
            // in that fixed order.
            void recordPack_( const char * _name, const ResourcePackDesc & _desc )
            {
                s_record( _name, _desc.Name.c_str(), _desc.Type.c_str(), _desc.Path.c_str(), _desc.Locale.c_str(), _desc.Dev, _desc.PreLoad );
            }

            WString m_empty;
            tessel::const_string m_locale;
        };

        // The platform: a screen of 1920 x 1080 whose work area leaves 1600 x 870 to a window.
        class TestPlatform
            : public ServiceBase<PlatformInterface>
        {
        public:
            // Stopping is recorded because the close and quit tests expect it right after the game
            // agrees to end.
            void stop() override { s_record( "platform.stop" ); }
            void getDesktopResolution( Resolution & _resolution ) const override { _resolution = desktop; }
            const String & getCurrentPath() const override { return m_path; }
            void minimizeWindow() override {}
            void reservedHook( void * ) override {}
            void setCursorPosition( const mt::vec2f & ) override {}
            TimerInterface * getTimer() const override { return nullptr; }
            void showKeyboard() override {}
            void hideKeyboard() override {}
            // Window-mode, vsync and cursor notifications are recorded with their values, so the
            // tests can check that deferred changes arrive and that no-fullscreen reports a
            // window.
            void notifyWindowModeChanged( const Resolution & _resolution, bool _fullscreen ) override { s_record( "platform.notifyWindowModeChanged", _resolution.getWidth(), _resolution.getHeight(), _fullscreen ); }
            void notifyVsync( bool _vsync ) override { s_record( "platform.notifyVsync", _vsync ); }
            void notifyCursorModeChanged( bool _mode ) override { s_record( "platform.notifyCursorModeChanged", _mode ); }
            void notifyCursorIconSetup( const tessel::const_string &, const void *, std::size_t ) override {}
            void notifyCursorClipping( const Viewport & ) override {}
            void notifyCursorUnClipping() override {}
            void onEvent( const tessel::const_string &, const TMapPlatformParams & ) override {}
            std::size_t getShortPathName( const String &, char *, std::size_t ) const override { return 0; }
            void getMaxClientResolution( Resolution & _resolution ) const override { _resolution = maxClient; }
            bool isDevelopmentMode() const override { return false; }
            std::uint32_t getProcessThreadCount() const override { return 1; }
            bool openUrlInDefaultBrowser( const WString & ) override { return false; }
            bool createDirectoryUserPicture( const WString &, const WString &, const void *, std::size_t ) override { return false; }
            bool createDirectoryUserMusic( const WString &, const WString &, const void *, std::size_t ) override { return false; }

        public:
            // Public so a test can change them; the window-fitting cases assume the 1600 x 870
            // client area as their upper bound.
            Resolution desktop = Resolution( 1920, 1080 );
            Resolution maxClient = Resolution( 1600, 870 );

        private:
            String m_path;
        };

        // Render double whose scene start can be made to fail and whose batch mode is kept.
        // getBatchMode reports the last mode set, starting at 1.
        class RecordingRenderService
            : public StubRenderService
        {
        public:
            bool beginScene() override { s_record( "render.beginScene" ); return beginSceneResult; }
            void endScene() override { s_record( "render.endScene" ); }
            void swapBuffers() override { s_record( "render.swapBuffers" ); }
            void setVSync( bool _vsync ) override { s_record( "render.setVSync", _vsync ); }
            void setBatchMode( std::uint32_t _mode ) override { s_record( "render.setBatchMode", _mode ); m_batchMode = _mode; }
            std::uint32_t getBatchMode() const override { return m_batchMode; }
            // Only the window resolution and the fullscreen flag are recorded; the content
            // resolution and viewport are not checked.
            void changeWindowMode( const Resolution & _resolution, const Resolution &, const Viewport &, bool _fullscreen ) override { s_record( "render.changeWindowMode", _resolution.getWidth(), _resolution.getHeight(), _fullscreen ); }
            void onWindowClose() override { s_record( "render.onWindowClose" ); }

        public:
            bool beginSceneResult = true;

        private:
            std::uint32_t m_batchMode = 1;
        };

        // Graveyard double; its update is recorded with the timing so the tick test sees the cut
        // value.
        class RecordingGraveyard
            : public ServiceBase<GraveyardInterface>
        {
        public:
            bool initialize() override { return true; }
            void finalize() override {}
            void update( float _timing ) override { s_record( "graveyard.update", _timing ); }
            void buryTexture( const tessel::const_string &, const tessel::const_string &, RenderTextureInterface * ) override {}
            RenderTextureInterfacePtr resurrectTexture( const tessel::const_string &, const tessel::const_string & ) override { return nullptr; }
        };

        // The two particle services: each frame gives them their budget back.
        class RecordingParticleService
            : public ServiceBase<ParticleServiceInterface>
        {
        public:
            std::uint32_t renderParticlesCount( std::uint32_t _count ) override { return _count; }
            ParticleEmitterContainerInterfacePtr createEmitterContainerFromFile( const tessel::const_string &, const tessel::const_string & ) override { return nullptr; }
            std::uint32_t getMaxParticlesCount() const override { return 0; }
            // Recorded so the frame tests can check that both particle services update before the
            // game's beginUpdate.
            void update() override { s_record( "particles.update" ); }
        };

        class RecordingParticleService2
            : public ServiceBase<ParticleServiceInterface2>
        {
        public:
            bool initialize() override { return true; }
            void finalize() override {}
            std::uint32_t renderParticlesCount( std::uint32_t _count ) override { return _count; }
            ParticleEmitterContainerInterfacePtr createEmitterContainerFromFile( const tessel::const_string &, const tessel::const_string & ) override { return nullptr; }
            std::uint32_t getMaxParticlesCount() const override { return 0; }
            void update() override { s_record( "particles2.update" ); }
        };

        // The doubles live for the whole program, as cached lookups keep them.
        struct Doubles
        {
            // Registers the five doubles under the service names the application looks up. It also
            // adds a real input service built by its factory and initializes it once.
            Doubles()
            {
                ServiceProviderInterface * provider = TestServices::get().provider();

                platform = new TestPlatform();
                render = new RecordingRenderService();
                graveyard = new RecordingGraveyard();
                particles = new RecordingParticleService();
                particles2 = new RecordingParticleService2();

                provider->registerService( "PlatformService", platform );
                provider->registerService( "RenderService", render );
                provider->registerService( "Graveyard", graveyard );
                provider->registerService( "ParticleService", particles );
                provider->registerService( "ParticleService2", particles2 );

                input = TestServices::get().add<InputServiceInterface>( &serviceCreateInputService );
                input->initialize();
            }

            TestPlatform * platform;
            RecordingRenderService * render;
            RecordingGraveyard * graveyard;
            RecordingParticleService * particles;
            RecordingParticleService2 * particles2;
            InputServiceInterface * input;
        };

        Doubles & s_doubles()
        {
            // Built on first call and never destroyed, so registration happens once and the
            // pointers stay valid across tests.
            static Doubles * doubles = new Doubles();

            return *doubles;
        }

        // The application with its fields open to the tests and the recording game as its game.
        class TestableApplication
            : public Application
        {
        public:
            // Gives the application the shared provider and points its game at the member
            // RecordingGame, which lives exactly as long as this object.
            TestableApplication()
            {
                this->setServiceProvider( TestServices::get().provider() );
                m_game = &game;
            }

            // Clears the game pointer so it no longer refers to the member game, which is
            // destroyed before the Application base destructor runs.
            ~TestableApplication() override
            {
                m_game = nullptr;
            }

            // Sets the four fields the resolution and viewport calculations read; the tests call
            // it instead of loading a config.
            void configure( const Resolution & _window, const Resolution & _content, bool _fixedDisplay, bool _fixedContent )
            {
                m_windowResolution = _window;
                m_contentResolution = _content;
                m_fixedDisplayResolution = _fixedDisplay;
                m_fixedContentResolution = _fixedContent;
            }

            // Keys the table by width / height, so 4 x 3 and 8 x 6 would land on the same entry
            // and the later viewport would replace the earlier.
            void addAspect( float _width, float _height, const Viewport & _viewport )
            {
                m_aspectRatioViewports[_width / _height] = _viewport;
            }

            void setCurrent( const Resolution & _resolution )
            {
                m_currentResolution = _resolution;
            }

            void setDevelopment( bool _development )
            {
                m_developmentMode = _development;
            }

            void setNoFullscreen( bool _nofullscreen )
            {
                m_nofullscreen = _nofullscreen;
            }

            RecordingGame game;
        };

        class ApplicationTest
            : public testing::Test
        {
        protected:
            // Creates the doubles on the first test, then drops calls and log lines left from
            // earlier tests so each test sees only its own.
            void SetUp() override
            {
                s_doubles();
                s_take();
                TestServices::get().logger().clear();
            }

            // Writes begin.x begin.y end.x end.y separated by spaces, for example "240 0 1680
            // 1080".
            static std::string viewportText( const Viewport & _viewport )
            {
                std::ostringstream stream;
                stream << _viewport.begin.x << " " << _viewport.begin.y << " " << _viewport.end.x << " " << _viewport.end.y;

                return stream.str();
            }

            // A fresh application per test, constructed with the fixture, so field changes made
            // through configure or the setters do not carry over.
            TestableApplication m_application;
        };

        TEST_F( ApplicationTest, TheWindowIsFittedIntoTheLargestClientAreaKeepingItsAspect )
        {
            struct Case
            {
                Resolution window;
                Resolution expected;
            };

            // Bounded by the 1600 x 870 client area. 1920 x 1200 has aspect 1.6, so height binds
            // at 870 and width is 870 * 1.6 = 1392. 2000 x 600 is width-bound to 1600, giving
            // height 600 * 1600 / 2000 = 480. 3000 x 1000 gives 1000 * 1600 / 3000 = 533.3, kept
            // as 533. Windows that already fit are unchanged.
            const Case cases[] = {
                {Resolution( 1920, 1200 ), Resolution( 1392, 870 )},
                {Resolution( 2000, 600 ), Resolution( 1600, 480 )},
                {Resolution( 1024, 768 ), Resolution( 1024, 768 )},
                {Resolution( 1600, 870 ), Resolution( 1600, 870 )},
                {Resolution( 3000, 1000 ), Resolution( 1600, 533 )}
            };

            for( const Case & c : cases )
            {
                // Content and fixed flags stay the same in each case; only the requested window
                // resolution varies.
                m_application.configure( c.window, Resolution( 1024, 768 ), true, true );

                Resolution fitted;
                m_application.calcWindowResolution( fitted );

                EXPECT_EQ( fitted.getWidth(), c.expected.getWidth() ) << c.window.getWidth() << "x" << c.window.getHeight();
                EXPECT_EQ( fitted.getHeight(), c.expected.getHeight() ) << c.window.getWidth() << "x" << c.window.getHeight();
            }
        }

        TEST_F( ApplicationTest, AFixedDisplayIsLetterboxedOrPillarboxedToTheContentsAspect )
        {
            struct Case
            {
                Resolution current;
                bool fixedDisplay;
                const char * viewport;
            };

            // Content is 1024 x 768, which is 4:3. At 1920 x 1080 the height binds: width is 1080
            // * 4 / 3 = 1440, centred at (1920 - 1440) / 2 = 240, giving 240 to 1680. At 1024 x
            // 1024 the width binds: height is 768 and the offset is (1024 - 768) / 2 = 128. A
            // matching aspect fills the screen, and without a fixed display the viewport is the
            // whole current resolution.
            const Case cases[] = {
                {Resolution( 1920, 1080 ), true, "240 0 1680 1080"},
                {Resolution( 1024, 1024 ), true, "0 128 1024 896"},
                {Resolution( 1024, 768 ), true, "0 0 1024 768"},
                {Resolution( 1920, 1080 ), false, "0 0 1920 1080"}
            };

            for( const Case & c : cases )
            {
                m_application.configure( Resolution( 1024, 768 ), Resolution( 1024, 768 ), c.fixedDisplay, true );

                Viewport viewport;
                m_application.calcRenderViewport( c.current, viewport );

                EXPECT_EQ( viewportText( viewport ), c.viewport ) << c.current.getWidth() << "x" << c.current.getHeight();
            }
        }

        TEST_F( ApplicationTest, TheAspectViewportIsTheGreatestBelowOrWithinATolerance )
        {
            m_application.configure( Resolution( 1024, 768 ), Resolution( 1024, 768 ), true, true );

            float aspect = 0.f;
            Viewport viewport;
            // With no entries the lookup fails and writes an info-level line.
            EXPECT_FALSE( m_application.findBestAspectViewport_( 1.5f, aspect, viewport ) );
            EXPECT_TRUE( TestServices::get().logger().contains( LM_INFO, "Application::findBestAspectViewport_ empty" ) );

            m_application.addAspect( 5.f, 4.f, Viewport( 0.f, 0.f, 1.f, 1.f ) );
            m_application.addAspect( 4.f, 3.f, Viewport( 0.f, 0.f, 2.f, 2.f ) );
            m_application.addAspect( 16.f, 9.f, Viewport( 0.f, 0.f, 3.f, 3.f ) );

            struct Case
            {
                float aspect;
                float expected;
            };

            // Entries are 1.25, 1.333 and 1.778. 1.6 takes the largest below it, 4:3. 1.77777 lies
            // just under 16 / 9 = 1.777778 yet still gets 16:9, within the tolerance. 1.0 is below
            // every entry and gets the smallest, 1.25. 2.5 is above all and gets the largest.
            const Case cases[] = {
                {1.6f, 4.f / 3.f},
                {1.77777f, 16.f / 9.f},
                {1.0f, 1.25f},
                {2.5f, 16.f / 9.f}
            };

            for( const Case & c : cases )
            {
                EXPECT_TRUE( m_application.findBestAspectViewport_( c.aspect, aspect, viewport ) );
                EXPECT_FLOAT_EQ( aspect, c.expected ) << c.aspect;
            }
        }

        TEST_F( ApplicationTest, AFrameTimeAboveOneHundredMillisecondsIsCut )
        {
            // 250 exceeds the cap and reaches both the game and the graveyard as 100; exactly 100
            // passes unchanged, as does 16.5.
            for( float timing : {250.f, 100.f, 16.5f} )
            {
                m_application.tick( timing );
            }

            EXPECT_EQ( s_take(), (std::vector<std::string>{
                "game.tick 100", "graveyard.update 100",
                "game.tick 100", "graveyard.update 100",
                "game.tick 16.5", "graveyard.update 16.5"}) );
        }

        TEST_F( ApplicationTest, OneFrameRunsAfterFocusIsLostThenNoneUntilItReturns )
        {
            EXPECT_TRUE( m_application.beginUpdate() );

            m_application.onFocus( false, mt::vec2f( 0.5f, 0.5f ) );
            EXPECT_TRUE( TestServices::get().logger().contains( LM_INFO, "Application::onFocus from 1 to 0" ) );
            s_take();

            // The particles start each frame afresh, before the game's frame.
            EXPECT_TRUE( m_application.beginUpdate() );
            EXPECT_EQ( s_take(), (std::vector<std::string>{"particles.update", "particles2.update", "game.beginUpdate"}) );

            // The second frame after the focus loss returns false and calls nothing, not even the
            // particle services.
            EXPECT_FALSE( m_application.beginUpdate() );
            EXPECT_FALSE( m_application.beginUpdate() );
            EXPECT_TRUE( s_take().empty() );

            // The same value again changes nothing and calls nothing.
            TestServices::get().logger().clear();
            m_application.onFocus( false, mt::vec2f( 0.5f, 0.5f ) );
            EXPECT_TRUE( s_take().empty() );
            EXPECT_FALSE( TestServices::get().logger().contains( "Application::onFocus" ) );

            // Regaining focus tells the game and re-enters the mouse at the point given, in that
            // order, and the next frame runs.
            m_application.onFocus( true, mt::vec2f( 0.5f, 0.5f ) );
            EXPECT_EQ( s_take(), (std::vector<std::string>{"game.onFocus 1", "game.onAppMouseEnter 0.5:0.5"}) );
            EXPECT_TRUE( m_application.beginUpdate() );
        }

        TEST_F( ApplicationTest, AGameThatRefusesAFrameQuitsTheApplication )
        {
            m_application.game.beginUpdateResult = false;

            // The game's refusal makes beginUpdate return false. After the particle updates and
            // the game's own call, it stops the platform and closes the render window.
            EXPECT_FALSE( m_application.beginUpdate() );
            EXPECT_EQ( s_take(), (std::vector<std::string>{"particles.update", "particles2.update", "game.beginUpdate", "platform.stop", "render.onWindowClose"}) );
        }

        TEST_F( ApplicationTest, RenderAndFlushFollowTheRenderServicesScene )
        {
            // render wraps the game's render in beginScene and endScene; flush then swaps buffers.
            EXPECT_TRUE( m_application.render() );
            m_application.flush();
            EXPECT_EQ( s_take(), (std::vector<std::string>{"render.beginScene", "game.render", "render.endScene", "render.swapBuffers"}) );

            // When beginScene fails, render returns false before the game draws. The answer is
            // restored because the render double is shared by later tests.
            s_doubles().render->beginSceneResult = false;
            EXPECT_FALSE( m_application.render() );
            EXPECT_EQ( s_take(), std::vector<std::string>{"render.beginScene"} );
            s_doubles().render->beginSceneResult = true;
        }

        TEST_F( ApplicationTest, ClosingTheWindowAsksTheGame )
        {
            // A game that refuses to close leaves the platform running and the window open.
            m_application.game.closeResult = false;
            EXPECT_FALSE( m_application.onClose() );
            EXPECT_EQ( s_take(), std::vector<std::string>{"game.onClose"} );

            m_application.game.closeResult = true;
            EXPECT_TRUE( m_application.onClose() );
            EXPECT_EQ( s_take(), (std::vector<std::string>{"game.onClose", "platform.stop", "render.onWindowClose"}) );
        }

        TEST_F( ApplicationTest, ButtonEventsReachTheGameAsBeginEventAndEndUnlessBlocked )
        {
            // With the game accepting the button, the event goes to the begin, main and end
            // handlers in that order, and the call answers true.
            m_application.game.buttonResult = true;
            EXPECT_TRUE( m_application.handleMouseButtonEvent( 0, mt::vec2f( 0.5f, 0.5f ), 1, true ) );
            EXPECT_EQ( s_take(), (std::vector<std::string>{"game.handleMouseButtonEventBegin 1", "game.handleMouseButtonEvent 1", "game.handleMouseButtonEventEnd 1"}) );

            // A block stops the event before any game handler, and the call returns false.
            m_application.setInputMouseButtonEventBlock( true );
            EXPECT_FALSE( m_application.handleMouseButtonEvent( 0, mt::vec2f( 0.5f, 0.5f ), 1, true ) );
            EXPECT_TRUE( s_take().empty() );
        }

        TEST_F( ApplicationTest, AMoveOutsideTheWindowLeavesItAndTheNextInsideEntersFirst )
        {
            // x = 1 still counts as inside: the first move enters with that point before the game
            // sees the move itself.
            EXPECT_FALSE( m_application.handleMouseMove( 0, mt::vec2f( 1.f, 0.5f ), 0.f, 0.f ) );
            EXPECT_EQ( s_take(), (std::vector<std::string>{"game.onAppMouseEnter 1:0.5", "game.handleMouseMove 1:0.5"}) );

            m_application.handleMouseMove( 0, mt::vec2f( 0.9f, 0.5f ), 0.f, 0.f );
            EXPECT_EQ( s_take(), std::vector<std::string>{"game.handleMouseMove 0.9:0.5"} );

            // Just past the edge the move reaches no game method and returns false; the next move
            // back inside enters first again.
            EXPECT_FALSE( m_application.handleMouseMove( 0, mt::vec2f( 1.0001f, 0.5f ), 0.f, 0.f ) );
            EXPECT_TRUE( s_take().empty() );

            m_application.handleMouseMove( 0, mt::vec2f( 0.5f, 0.5f ), 0.f, 0.f );
            EXPECT_EQ( s_take(), (std::vector<std::string>{"game.onAppMouseEnter 0.5:0.5", "game.handleMouseMove 0.5:0.5"}) );
        }

        TEST_F( ApplicationTest, DevelopmentKeysActOnKeyDownInDevelopmentModeOnly )
        {
            const std::uint32_t F6 = 0x75;
            const std::uint32_t F9 = 0x78;
            const std::uint32_t F10 = 0x79;
            const std::uint32_t F8 = 0x77;

            // Outside development mode, F6 leaves the debug mask at zero.
            m_application.handleKeyEvent( mt::vec2f( 0.f, 0.f ), F6, 0, true, false );
            EXPECT_EQ( m_application.getDebugMask(), 0u );

            m_application.setDevelopment( true );

            // In development mode a key-up still changes nothing; only key-down acts.
            m_application.handleKeyEvent( mt::vec2f( 0.f, 0.f ), F6, 0, false, false );
            EXPECT_EQ( m_application.getDebugMask(), 0u );

            for( std::uint32_t key : {F6, F9, F10, F8} )
            {
                m_application.handleKeyEvent( mt::vec2f( 0.f, 0.f ), key, 0, true, false );
            }

            EXPECT_EQ( m_application.getDebugMask(), 0x17u );

            // A second F9 gives 0x15, clearing the one bit by which it differs from 0x17, so the
            // key toggles rather than sets.
            m_application.handleKeyEvent( mt::vec2f( 0.f, 0.f ), F9, 0, true, false );
            EXPECT_EQ( m_application.getDebugMask(), 0x15u );

            // Every key goes on to the game, development key or not.
            std::vector<std::string> calls = s_take();
            // Seven presses in all, each forwarded. The first is F6 (0x75 = 117) going down, made
            // before development mode was on.
            EXPECT_EQ( calls.size(), 7u );
            EXPECT_EQ( calls.front(), "game.handleKeyEvent 117 1" );
        }

        TEST_F( ApplicationTest, TheBatchModeKeyCyclesFromTheModeTheRenderServiceReports )
        {
            m_application.setDevelopment( true );

            // Starting from the double's mode 1, each press sets the next of 0, 1, 2 after the one
            // getBatchMode reports: 2, 0, 1, 2.
            for( int press = 0; press != 4; ++press )
            {
                m_application.handleKeyEvent( mt::vec2f( 0.f, 0.f ), 0x30, 0, true, false );
            }

            std::vector<std::string> modes;
            for( const std::string & call : s_take() )
            {
                // Keeps only the batch-mode calls, since the key presses are also forwarded to the
                // game.
                if( call.compare( 0, 19, "render.setBatchMode" ) == 0 )
                {
                    modes.push_back( call );
                }
            }

            EXPECT_EQ( modes, (std::vector<std::string>{"render.setBatchMode 2", "render.setBatchMode 0", "render.setBatchMode 1", "render.setBatchMode 2"}) );
        }

        TEST_F( ApplicationTest, VerticalSyncAndCursorModeChangesWaitForTheNextFrame )
        {
            // Requests are stored, not applied: nothing reaches the render service or platform
            // yet, and the repeated vsync request still yields one call.
            m_application.setVSync( true );
            m_application.setVSync( true );
            m_application.setCursorMode( true );
            EXPECT_TRUE( s_take().empty() );

            // On the next frame they are applied after the game's beginUpdate, vsync before the
            // cursor mode.
            EXPECT_TRUE( m_application.beginUpdate() );
            EXPECT_EQ( s_take(), (std::vector<std::string>{"particles.update", "particles2.update", "game.beginUpdate", "render.setVSync 1", "platform.notifyVsync 1", "platform.notifyCursorModeChanged 1"}) );

            // Once applied, a later frame repeats nothing.
            EXPECT_TRUE( m_application.beginUpdate() );
            EXPECT_EQ( s_take(), (std::vector<std::string>{"particles.update", "particles2.update", "game.beginUpdate"}) );
        }

        TEST_F( ApplicationTest, FullscreenUnderNoFullscreenIsStoredButTheWindowStaysWindowed )
        {
            m_application.configure( Resolution( 1024, 768 ), Resolution( 1024, 768 ), true, true );
            // No-fullscreen is set before the request, so the change is reported to the platform
            // and game as windowed at 1024 x 768.
            m_application.setNoFullscreen( true );

            m_application.setFullscreenMode( true );

            EXPECT_FALSE( m_application.getFullscreenMode() );

            std::vector<std::string> calls = s_take();
            EXPECT_NE( std::find( calls.begin(), calls.end(), "platform.notifyWindowModeChanged 1024 768 0" ), calls.end() );
            EXPECT_NE( std::find( calls.begin(), calls.end(), "game.onFullscreen 1024 768 0" ), calls.end() );

            // Asked again with the value stored: nothing happens.
            m_application.setFullscreenMode( true );
            EXPECT_TRUE( s_take().empty() );
        }

        TEST_F( ApplicationTest, UserEventsNeedAGame )
        {
            // With the recording game in place, the event is delivered once and the call answers
            // true.
            EXPECT_TRUE( m_application.onUserEvent( tessel::const_string::none(), TMapParams() ) );
            EXPECT_EQ( s_take().size(), 1u );
        }
    }
}
