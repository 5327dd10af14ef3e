/*
 * Tests the Player: deferred scene switches and removals with their callbacks, the scene-local and
 * global schedulers, timings and affectors, the frame-rate sample, the debug overlay,
 * screen-to-world mapping and global input. One static Environment registers stub services and
 * scene and node prototypes into the shared provider once per process. Each PlayerTest then
 * initializes a fresh Player at 1024×768 against that Environment. Test nodes and the listeners
 * below write their hooks into one shared journal, and s_take drains it so each expectation sees
 * only the lines since the last take. TearDown finalizes the player, clears homeless nodes and
 * expects the live test-node count back where SetUp left it.
 */
#include "Scene/Player/Player.h"
#include "Support/Scene/TestNode.h"
#include "Support/Scene/StubRenderService.h"
#include "Support/Resources/StubResourceService.h"

#include "Scene/Affector/Affector.h"
#include "Scene/Affectorable/Affectorable.h"
#include "Scene/Camera/Camera.h"
#include "Scene/Scene/Scene.h"
#include "Scene/RenderCamera/RenderCamera.h"

#include "Interface/Input/GlobalHandleSystemInterface.h"
#include "Interface/Input/MousePickerSystemInterface.h"
#include "Interface/Input/GlobalKeyHandler.h"
#include "Interface/Input/GlobalMouseHandler.h"
#include "Interface/File/PrefetcherServiceInterface.h"
#include "Interface/Kernel/PrototypeServiceInterface.h"
#include "Interface/Render/RenderTextureServiceInterface.h"
#include "Interface/Render/RenderViewportNodeInterface.h"
#include "Interface/Resource/ResourceServiceInterface.h"
#include "Interface/Scene/ScheduleManagerInterface.h"
#include "Interface/Text/TextFieldInterface.h"
#include "Interface/Scene/TimingListenerInterface.h"
#include "Interface/Scene/TimingManagerInterface.h"

#include "Support/Script/TestPlatform.h"
#include "Support/Services/RenderTestEnvironment.h"
#include "Support/TestApplication.h"
#include "Support/TestScript.h"
#include "Support/TestServices.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"
#include "Foundation/Resource/Resource.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Tavik
{
    namespace
    {
        typedef std::vector<std::string> Lines;

        // Every line, from test nodes or from the listeners below, goes into TestNode's one shared
        // journal, so the order of lines across them is the order of the calls.
        void s_write( const std::string & _line )
        {
            TestNode::journal().push_back( _line );
        }

        // Callbacks may get no scene; 'None' keeps those lines readable in the expected journal,
        // as in 'cb(None, False)'.
        std::string s_sceneText( Node * _scene )
        {
            return _scene == nullptr ? std::string( "None" ) : std::string( _scene->getName().c_str() );
        }

        // The journal since the last take, without the nodes' own hooks of the given kinds.
        Lines s_take( std::initializer_list<const char *> _skip = {".invalidateWorldMatrix", ".update", ".render"} )
        {
            Lines lines;
            for( const std::string & line : TestNode::journal() )
            {
                bool skip = false;
                for( const char * text : _skip )
                {
                    // A line is dropped if it contains any skipped text anywhere: 'Menu.update'
                    // matches '.update'. Passing a shorter list such as {'.invalidateWorldMatrix'}
                    // lets update and render lines through.
                    skip = skip || line.find( text ) != std::string::npos;
                }
                if( skip == false )
                {
                    lines.push_back( line );
                }
            }
            // The whole journal is cleared, skipped lines included, so the next take starts from
            // here.
            TestNode::journal().clear();
            return lines;
        }

        // A camera node whose matrices are an orthogonal projection of its renderport, with
        // the world and view matrices given by the test.
        class TestCamera
            : public Node
            , public Camera
        {
        public:
            // Each new renderport rebuilds the matrices at once, so after the player's initialize
            // the camera already matches the content rectangle.
            void setRenderport( const Viewport & _renderport ) override
            {
                renderport = _renderport;
                this->rebuild();
            }

            void rebuild()
            {
                // Row vectors: x' = x·m00 + m30, the renderport onto -1..1, y upwards.
                mt::mat4f projection = s_identity();
                // On a 0..1024 × 0..768 renderport, x 0 maps to -1 and 1024 to 1, while y 0 maps
                // to 1 and 768 to -1. The begin terms shift a renderport that does not start at
                // the origin.
                projection.v0.x = 2.f / renderport.getWidth();
                projection.v1.y = -2.f / renderport.getHeight();
                projection.v3.x = -1.f - 2.f * renderport.begin.x / renderport.getWidth();
                projection.v3.y = 1.f + 2.f * renderport.begin.y / renderport.getHeight();

                // The world matrix is always identity, so world to screen is view then projection;
                // a test changes only view and calls rebuild again.
                camera.initialize( s_identity(), projection, view, renderport, m_renderTarget, true );
            }

            // Each v field is one row of the matrix; a translation, as in the tests below, goes
            // into v3.
            static mt::mat4f s_identity()
            {
                mt::mat4f m;
                m.v0 = mt::vec4f( 1.f, 0.f, 0.f, 0.f );
                m.v1 = mt::vec4f( 0.f, 1.f, 0.f, 0.f );
                m.v2 = mt::vec4f( 0.f, 0.f, 1.f, 0.f );
                m.v3 = mt::vec4f( 0.f, 0.f, 0.f, 1.f );
                return m;
            }

            // Every getter forwards to the RenderCamera, which keeps the matrices and inverses set
            // up in rebuild.
            const mt::mat4f & getCameraWorldMatrix() const override { return camera.getCameraWorldMatrix(); }
            const mt::mat4f & getCameraWorldMatrixInv() const override { return camera.getCameraWorldMatrixInv(); }
            const mt::mat4f & getCameraProjectionMatrix() const override { return camera.getCameraProjectionMatrix(); }
            const mt::mat4f & getCameraProjectionMatrixInv() const override { return camera.getCameraProjectionMatrixInv(); }
            const mt::mat4f & getCameraViewMatrix() const override { return camera.getCameraViewMatrix(); }
            const mt::mat4f & getCameraViewMatrixInv() const override { return camera.getCameraViewMatrixInv(); }
            const Viewport & getCameraRenderportWorld() const override { return camera.getCameraRenderportWorld(); }
            const Viewport & getCameraRenderport() const override { return camera.getCameraRenderport(); }
            // True whatever the matrices, since rebuild only ever makes orthogonal projections.
            bool isOrthogonalProjection() const override { return true; }

            Viewport renderport;
            mt::mat4f view = s_identity();
            RenderCamera camera;
        };

        class TestViewportNode
            : public Node
            , public RenderViewportNodeInterface
        {
        public:
            // Only stores the viewport, so a test can read back what the player gave it.
            void setViewport( const Viewport & _viewport ) override { viewport = _viewport; }
            const Viewport & getViewport() const override { return viewport; }

            Viewport viewport;
        };

        class TestTextField
            : public Node
            , public TextFieldInterface
        {
        public:
            void setFontName( const tessel::const_string & _fontName ) override { fontName = _fontName.c_str(); }
            void setTextID( const tessel::const_string & _key ) override { textId = _key.c_str(); }
            void setTextFormatArgs( const TVectorString & _args ) override { args.assign( _args.begin(), _args.end() ); }
            void setCenterAlign() override {}
            void setMaxLen( float ) override {}

        protected:
            // Draws nothing: it records the camera it was given and counts the calls, so the
            // overlay test can check which camera drew it and whether it drew at all.
            void _render( const RenderViewportInterface *, const RenderCameraInterface * _camera ) override
            {
                renderCamera = _camera;
                ++renders;
            }

        public:
            // Each setter above copies its argument here as a plain string, for direct comparison
            // in the overlay tests.
            std::string fontName;
            std::string textId;
            std::vector<String> args;
            const RenderCameraInterface * renderCamera = nullptr;
            int renders = 0;
        };

        // Makes one kind of object for the prototype service; scenes are test nodes named
        // after their prototype.
        template<class T>
        class TestGenerator
            : public PrototypeGeneratorInterface
        {
        public:
            // The factory the nodes come from: its count is the nodes of T alive.
            static const FactoryPtr & factory()
            {
                // One factory per T for the whole process, shared by every generator of T;
                // countObject on it is how a test sees the T objects still alive.
                static FactoryPtr s_factory = new FactorableUnique<FactoryDefault<T>>();

                return s_factory;
            }

            Factorable * generate( const tessel::const_string &, const tessel::const_string & _prototype ) override
            {
                // The static_cast relies on the factory making only T objects, which
                // FactoryDefault<T> does.
                T * node = static_cast<T *>(factory()->createObject());
                node->setName( _prototype );
                node->setServiceProvider( TestServices::get().provider() );
                // The last object made is kept, so a test can reach the overlay's text field after
                // initializeRenderResources.
                last = node;
                return node;
            }

            // Reports used, not the factory's count, so the overlay's factory line shows whatever
            // the test writes into used.
            std::uint32_t count() const override { return used; }

            std::uint32_t used = 0;
            T * last = nullptr;
        };

        class SceneGenerator
            : public PrototypeGeneratorInterface
        {
        public:
            Factorable * generate( const tessel::const_string &, const tessel::const_string & _prototype ) override
            {
                // The prototype name becomes the node name, so journal lines read 'Menu.activate'
                // or 'Level.activate'.
                return TestNode::make( _prototype.c_str() );
            }

            std::uint32_t count() const override { return 0; }
        };

        class StageGenerator
            : public PrototypeGeneratorInterface
        {
        public:
            Factorable * generate( const tessel::const_string &, const tessel::const_string & _prototype ) override
            {
                // Makes a real Scene named after the prototype, so the event test can give it a
                // script listener.
                return makeTestNode<Scene>( _prototype.c_str(), "Scene" );
            }

            std::uint32_t count() const override { return 0; }
        };

        class JournalSceneChange
            : public SceneChangeCallbackInterface
        {
        public:
            explicit JournalSceneChange( std::string _tag, std::function<void( Node *, bool )> _hook = nullptr )
                : m_tag( std::move( _tag ) )
                , m_hook( std::move( _hook ) )
            {
            }

            void onSceneChange( Node * _scene, bool _enabled ) override
            {
                // The callback's line is written before the hook runs, so it comes ahead of
                // anything the hook sets off.
                s_write( m_tag + "(" + s_sceneText( _scene ) + ", " + (_enabled ? "True" : "False") + ")" );

                if( m_hook )
                {
                    m_hook( _scene, _enabled );
                }
            }

        private:
            std::string m_tag;
            std::function<void( Node *, bool )> m_hook;
        };

        class JournalSceneRemove
            : public SceneRemoveCallbackInterface
        {
        public:
            void onSceneRemove() override { s_write( "removed()" ); }
        };

        // Hears every global event while registered.
        class JournalGlobalHandler
            : public GlobalMouseHandler
            , public GlobalKeyHandler
        {
        public:
            // Every handler returns true, claiming the event; the input test shows the player's
            // own answers stay false all the same.
            bool handleGlobalKeyEvent( const mt::vec2f &, std::uint32_t, std::uint32_t, bool, bool ) override { s_write( "global.key" ); return true; }
            bool handleGlobalMouseButtonEvent( std::uint32_t, const mt::vec2f &, std::uint32_t, bool ) override { s_write( "global.button" ); return true; }
            bool handleGlobalMouseButtonEventBegin( std::uint32_t, const mt::vec2f &, std::uint32_t, bool ) override { s_write( "global.begin" ); return true; }
            bool handleGlobalMouseButtonEventEnd( std::uint32_t, const mt::vec2f &, std::uint32_t, bool ) override { s_write( "global.end" ); return true; }
            bool handleGlobalMouseMove( std::uint32_t, const mt::vec2f &, float, float ) override { s_write( "global.move" ); return true; }
            bool handleGlobalMouseWheel( std::uint32_t, const mt::vec2f &, std::int32_t ) override { s_write( "global.wheel" ); return true; }
        };

        class CountingRenderService
            : public StubRenderService
        {
        public:
            // A fixed batch mode of 2, which the overlay prints ahead of the batch count, as in
            // 'Smart Batch: 2 4'.
            std::uint32_t getBatchMode() const override { return 2; }
            void enableDebugMode( bool _enable ) override { debugMode = _enable; }
            // Counts each reset and zeroes the frame count; the frame-rate test reads resets to
            // see how many samples were taken.
            void resetFrameCount() override { ++resets; m_debugInfo.frameCount = 0; }

            // Replaces the whole debug info, frame count included, for the next sample or overlay
            // to read.
            void setInfo( const RenderDebugInfo & _info ) { m_debugInfo = _info; }

            bool debugMode = false;
            int resets = 0;
        };

        class ScheduleJournal
            : public ScheduleListener
        {
        public:
            explicit ScheduleJournal( std::string _tag, std::function<void()> _hook = nullptr ) : m_tag( std::move( _tag ) ), m_hook( std::move( _hook ) ) {}
            // The hook runs after the journal line, so a listener can destroy its own scheduler
            // while that scheduler is being ticked.
            void onScheduleComplete( std::uint32_t ) override { s_write( m_tag + ".complete" ); if( m_hook ) { m_hook(); } }
            void onScheduleStop( std::uint32_t ) override { s_write( m_tag + ".stop" ); }

        private:
            std::string m_tag;
            std::function<void()> m_hook;
        };

        class TimingJournal
            : public TimingListenerInterface
        {
        public:
            explicit TimingJournal( std::string _tag ) : m_tag( std::move( _tag ) ) {}
            // Returns false on every update, so the timing never ends by itself and writes a line
            // on each tick.
            bool onTimingUpdate( std::uint32_t, float ) override { s_write( m_tag + ".timing" ); return false; }
            void onTimingEnd( std::uint32_t ) override { s_write( m_tag + ".end" ); }
            void destroy() override { delete this; }

        private:
            std::string m_tag;
        };

        // Writes its steps into the journal; runs until stopped.
        class JournalAffector
            : public Affector
        {
        public:
            explicit JournalAffector( std::string _tag ) : m_tag( std::move( _tag ) ) {}
            // Returns false, so the affector never ends by itself; only a stop or complete from
            // outside ends it.
            bool affect( float ) override { s_write( m_tag + ".affect" ); return false; }
            void complete() override { s_write( m_tag + ".complete" ); }
            void stop() override { s_write( m_tag + ".stop" ); }
            void destroy() override { delete this; }

        private:
            std::string m_tag;
        };

        class TestResource
            : public Resource
        {
        };

        // Shows the overlay a few resources, some compiled, through the walk over their states.
        class StateResourceService
            : public StubResourceService
        {
        public:
            // Visits all five resources whatever their state; the overlay is expected to count
            // only the compiled ones.
            void visitResourceStates( ResourceStateVisitor * _visitor ) const override
            {
                for( const TestResource & resource : resources )
                {
                    _visitor->visit( &resource );
                }
            }

            TestResource resources[5];
        };

        // The overlay's platform line: the process's threads.
        class ThreadCountPlatform
            : public DovalineTest::TestPlatform
        {
        public:
            // The overlay shows this as 'Handle Count: 7'.
            std::uint32_t getProcessThreadCount() const override { return 7; }
        };

        // The overlay's prefetcher lines: decoders and data waiting.
        class CountingPrefetcher
            : public ServiceBase<PrefetcherServiceInterface>
        {
        public:
            bool initialize() override { return true; }
            void finalize() override {}

            bool prefetchImageDecoder( const tessel::const_string &, const tessel::const_string &, const tessel::const_string & ) override { return false; }
            void unfetchImageDecoder( const tessel::const_string &, const tessel::const_string &, const tessel::const_string & ) override {}
            bool getImageDecoder( const tessel::const_string &, const tessel::const_string &, const tessel::const_string &, ImageDecoderInterfacePtr & ) override { return false; }

            bool prefetchSoundDecoder( const tessel::const_string &, const tessel::const_string &, const tessel::const_string & ) override { return false; }
            void unfetchSoundDecoder( const tessel::const_string &, const tessel::const_string &, const tessel::const_string & ) override {}
            bool getSoundDecoder( const tessel::const_string &, const tessel::const_string &, const tessel::const_string &, SoundDecoderInterfacePtr & ) override { return false; }

            bool prefetchData( const tessel::const_string &, const tessel::const_string &, const tessel::const_string & ) override { return false; }
            void unfetchData( const tessel::const_string &, const tessel::const_string &, const tessel::const_string & ) override {}
            bool getData( const tessel::const_string &, const tessel::const_string &, const tessel::const_string &, DataInterfacePtr & ) const override { return false; }

            // Shown as 'Prefetcher: decoder 3' and 'Prefetcher: data 5' in the overlay's second
            // mode.
            PrefetcherDebugInfo getPrefetcherDebugInfo() const override { return PrefetcherDebugInfo{3, 5}; }
        };

        struct Environment
        {
            Environment()
            {
                // Makes sure the shared node service exists before any other service is
                // registered.
                testNodeService();

                ServiceProviderInterface * provider = TestServices::get().provider();

                render = new CountingRenderService();
                provider->registerService( RenderServiceInterface::getStaticServiceName(), render );

                application = &TestApplication::get();
                provider->registerService( ApplicationInterface::getStaticServiceName(), application );

                // Member objects are registered by address, which holds because the Environment is
                // a function-local static that lives until the process ends.
                provider->registerService( ResourceServiceInterface::getStaticServiceName(), &resources );

                // Every service the overlay reads: the texture manager (over a recording render
                // system), the platform and the prefetcher.
                RenderTestEnvironment::get();
                provider->registerService( PlatformInterface::getStaticServiceName(), &platform );
                provider->registerService( PrefetcherServiceInterface::getStaticServiceName(), &prefetcher );

                PrototypeServiceInterface * prototypes = Helper::getService<PrototypeServiceInterface>( provider );

                tessel::const_string node = testName( "Node" );
                tessel::const_string scene = testName( "Scene" );

                // Menu and Level are plain test nodes whose hooks journal under their names;
                // Stage, below, is a real Scene.
                for( const char * name : {"Menu", "Level"} )
                {
                    prototypes->addPrototype( scene, testName( name ), new FactorableUnique<SceneGenerator>() );
                }

                prototypes->addPrototype( scene, testName( "Stage" ), new FactorableUnique<StageGenerator>() );
                TestScriptService::get();

                // Also kept in textFields, so tests can set used and read last on the overlay's
                // generator.
                textFields = new FactorableUnique<TestGenerator<TestTextField>>();
                prototypes->addPrototype( node, testName( "Camera2D" ), new FactorableUnique<TestGenerator<TestCamera>>() );
                prototypes->addPrototype( node, testName( "RenderViewport" ), new FactorableUnique<TestGenerator<TestViewportNode>>() );
                prototypes->addPrototype( node, testName( "TextField" ), textFields );
            }

            CountingRenderService * render;
            TestApplication * application;
            StateResourceService resources;
            ThreadCountPlatform platform;
            CountingPrefetcher prefetcher;
            tessel::intrusive_ptr<TestGenerator<TestTextField>> textFields;
        };

        Environment & s_environment()
        {
            // Built in the first PlayerTest's SetUp and shared by every later one, so nothing in
            // it may depend on a single test.
            static Environment s_environment;
            return s_environment;
        }

        class PlayerTest
            : public testing::Test
        {
        protected:
            void SetUp() override
            {
                // Registers the services before the player looks them up in initialize.
                s_environment();

                m_player.setServiceProvider( TestServices::get().provider() );
                ASSERT_TRUE( m_player.initialize( Resolution( 1024, 768 ), Resolution( 1024, 768 ) ) );

                // Taken after initialize, so whatever initialize creates is part of the baseline
                // that TearDown compares against.
                m_aliveAtStart = TestNode::alive();

                TestNode::journal().clear();
                TestServices::get().logger().clear();
            }

            void TearDown() override
            {
                m_player.finalize();

                // Homeless nodes are cleared before the live count is checked, so they are not
                // counted as left over.
                testNodeService()->clearHomeless();

                EXPECT_EQ( m_aliveAtStart, TestNode::alive() );
            }

            Node * switchTo( const char * _name, bool _destroyOld = true )
            {
                // setCurrentScene only records the request; the update makes the switch, so the
                // returned scene is the new one.
                EXPECT_TRUE( m_player.setCurrentScene( testName( _name ), _destroyOld, false, nullptr ) );
                m_player.update();
                return m_player.getCurrentScene();
            }

            Player m_player;
            int m_aliveAtStart = 0;
        };

        TEST_F( PlayerTest, SwitchCallsBackAroundTheNewScenesActivation )
        {
            EXPECT_TRUE( m_player.setCurrentScene( testName( "Menu" ), true, false, new FactorableUnique<JournalSceneChange>( "cb" ) ) );
            // A second request while the first is pending is refused and its callback is never
            // called; nothing switches until the update.
            EXPECT_FALSE( m_player.setCurrentScene( testName( "Level" ), true, false, new FactorableUnique<JournalSceneChange>( "second" ) ) );
            EXPECT_EQ( nullptr, m_player.getCurrentScene() );

            m_player.update();

            // The callback is called before the Menu exists (None, False), then with the Menu
            // before its activation (Menu, False), and last with True after afterActivate.
            EXPECT_EQ( (Lines{
                "cb(None, False)",
                "cb(Menu, False)",
                "Menu.activate",
                "Menu.afterActivate",
                "cb(Menu, True)"}), s_take() );

            ASSERT_NE( nullptr, m_player.getCurrentScene() );
            EXPECT_STREQ( "Menu", m_player.getCurrentScene()->getName().c_str() );
            EXPECT_TRUE( m_player.getCurrentScene()->isActivate() );

            // The switch is over: one more update changes nothing.
            m_player.update();
            EXPECT_TRUE( s_take().empty() );
        }

        TEST_F( PlayerTest, UnknownSceneLeavesThePlayerWithoutOne )
        {
            this->switchTo( "Menu" );
            s_take();

            // An unknown name is still accepted here: the failure shows only at the update.
            EXPECT_TRUE( m_player.setCurrentScene( testName( "Nowhere" ), true, false, new FactorableUnique<JournalSceneChange>( "cb" ) ) );
            m_player.update();

            // The old Menu is ended before the lookup fails, and the callback hears (None, False)
            // twice in place of a scene, never True.
            EXPECT_EQ( (Lines{
                "Menu.deactivate",
                "Menu.afterDeactivate",
                "Menu.release",
                "cb(None, False)",
                "cb(None, False)"}), s_take() );

            EXPECT_EQ( nullptr, m_player.getCurrentScene() );

            std::vector<std::string> logged = TestServices::get().logger().take();
            ASSERT_FALSE( logged.empty() );
            // The last log line names the scene that was asked for.
            EXPECT_EQ( "Player::updateChangeScene scene not found Nowhere\n", logged.back() );
        }

        TEST_F( PlayerTest, RequestFromTheFirstCallbackNamesTheSceneToCreate )
        {
            Player * player = &m_player;

            // On the first call, made before any scene is created, the hook asks for Level, and
            // that request decides which scene this update creates.
            SceneChangeCallbackInterfacePtr callback = new FactorableUnique<JournalSceneChange>( "cb", [player]( Node * _scene, bool )
            {
                if( _scene == nullptr )
                {
                    player->setCurrentScene( testName( "Level" ), true, false, nullptr );
                }
            } );

            m_player.setCurrentScene( testName( "Menu" ), true, false, callback );
            m_player.update();

            EXPECT_EQ( (Lines{
                "cb(None, False)",
                "cb(Level, False)",
                "Level.activate",
                "Level.afterActivate",
                "cb(Level, True)"}), s_take() );

            // That request is pending as well: it runs at the next update, without a callback.
            m_player.update();
            // The second update tears Level down and builds a new one; there are no callback
            // lines, since that request came without a callback.
            EXPECT_EQ( (Lines{
                "Level.deactivate",
                "Level.afterDeactivate",
                "Level.release",
                "Level.activate",
                "Level.afterActivate"}), s_take() );
        }

        TEST_F( PlayerTest, RestartingTheCurrentSceneMakesAFreshInstance )
        {
            this->switchTo( "Menu" );
            // Counted after the first Menu, so the restart has to end the old instance for the
            // count to stay the same with the new one alive.
            int alive = TestNode::alive();
            s_take();

            Node * second = this->switchTo( "Menu" );

            ASSERT_NE( nullptr, second );
            EXPECT_STREQ( "Menu", second->getName().c_str() );
            EXPECT_TRUE( second->isActivate() );
            EXPECT_EQ( alive, TestNode::alive() );

            EXPECT_EQ( (Lines{
                "Menu.deactivate",
                "Menu.afterDeactivate",
                "Menu.release",
                "Menu.activate",
                "Menu.afterActivate"}), s_take() );
        }

        TEST_F( PlayerTest, AKeptSceneStaysAsItWasNeitherTickedNorDrawnNorParked )
        {
            Node * menu = this->switchTo( "Menu" );
            s_take();

            // Passing false as the destroy flag leaves the old Menu alive and outside the player.
            this->switchTo( "Level", false );

            // Left untouched: neither deactivated nor released, nor given a parent.
            EXPECT_EQ( (Lines{"Level.activate", "Level.afterActivate"}), s_take() );
            EXPECT_FALSE( testNodeService()->isHomeless( menu ) );
            EXPECT_EQ( nullptr, menu->getParent() );
            EXPECT_TRUE( menu->isActivate() );
            EXPECT_TRUE( menu->isCompile() );

            m_player.tick( 16.f );
            m_player.render();

            // Only the current scene ticks and draws; the kept Menu writes nothing, although only
            // '.invalidateWorldMatrix' lines are skipped here.
            EXPECT_EQ( (Lines{"Level.update", "Level.render"}), s_take( {".invalidateWorldMatrix"} ) );
        }

        TEST_F( PlayerTest, ALeftSceneLivesUntilItsHolderEndsItOrThePlayerIsFinalized )
        {
            enum class Left { Kept, Removed };
            enum class Then { Destroyed, Adopted, Nothing };

            struct Case
            {
                Left left;
                Then then;
            };

            // Each case crosses how Menu stops being current (kept by a switch, or removed) with
            // what the test then does to it.
            const Case cases[] = {
                {Left::Kept, Then::Destroyed},
                {Left::Kept, Then::Adopted},
                {Left::Kept, Then::Nothing},
                {Left::Removed, Then::Destroyed},
                {Left::Removed, Then::Adopted},
                {Left::Removed, Then::Nothing},
            };

            for( const Case & c : cases )
            {
                SCOPED_TRACE( std::string( c.left == Left::Kept ? "kept" : "removed" ) + (c.then == Then::Destroyed ? ", destroyed" : c.then == Then::Adopted ? ", adopted" : ", left") );

                // A separate player per case, so each case runs its own finalize and its effect on
                // the left Menu can be counted.
                Player player;
                player.setServiceProvider( TestServices::get().provider() );
                ASSERT_TRUE( player.initialize( Resolution( 1024, 768 ), Resolution( 1024, 768 ) ) );

                int aliveAtStart = TestNode::alive();

                ASSERT_TRUE( player.setCurrentScene( testName( "Menu" ), true, false, nullptr ) );
                player.update();
                Node * menu = player.getCurrentScene();
                ASSERT_NE( nullptr, menu );

                if( c.left == Left::Kept )
                {
                    ASSERT_TRUE( player.setCurrentScene( testName( "Level" ), false, false, nullptr ) );
                }
                else
                {
                    ASSERT_TRUE( player.removeCurrentScene( nullptr ) );
                }

                player.update();
                TestNode::journal().clear();

                // Two switches later, with the homeless nodes cleared at each, it is whole.
                for( const char * name : {"Level", "Menu"} )
                {
                    ASSERT_TRUE( player.setCurrentScene( testName( name ), true, false, nullptr ) );
                    player.update();
                }

                ASSERT_NE( menu, player.getCurrentScene() );
                // The current scene plus the left Menu. In both cases each later switch destroys
                // the scene it replaces, so only these two remain above the baseline.
                EXPECT_EQ( aliveAtStart + 2, TestNode::alive() );
                // A kept scene stays active and compiled, while a removed one has been deactivated
                // and released.
                EXPECT_EQ( c.left == Left::Kept, menu->isActivate() );
                EXPECT_EQ( c.left == Left::Kept, menu->isCompile() );
                EXPECT_EQ( nullptr, menu->getParent() );

                Node * adopter = nullptr;

                if( c.then == Then::Destroyed )
                {
                    menu->destroy();
                    // With the left Menu destroyed, only the current scene is still above the
                    // baseline.
                    EXPECT_EQ( aliveAtStart + 1, TestNode::alive() );
                }
                else if( c.then == Then::Adopted )
                {
                    adopter = TestNode::make( "Adopter" );
                    adopter->addChildren( menu );
                }

                player.finalize();

                // The finalize ends the current scene, and a left one that nobody ended or
                // adopted; an adopted one is its parent's.
                EXPECT_EQ( adopter != nullptr ? aliveAtStart + 2 : aliveAtStart, TestNode::alive() );

                if( adopter != nullptr )
                {
                    EXPECT_EQ( adopter, menu->getParent() );
                    adopter->destroy();
                    // Ending the adopter ends the Menu with it, which brings the count back to the
                    // baseline.
                    EXPECT_EQ( aliveAtStart, TestNode::alive() );
                }
            }
        }

        TEST_F( PlayerTest, RemovalCancelsThePendingSwitchAndForgetsItsCallback )
        {
            this->switchTo( "Menu" );
            int alive = TestNode::alive();
            s_take();

            // The removal replaces the pending switch: Level is never made and 'cancelled' is
            // never called.
            EXPECT_TRUE( m_player.setCurrentScene( testName( "Level" ), true, false, new FactorableUnique<JournalSceneChange>( "cancelled" ) ) );
            EXPECT_TRUE( m_player.removeCurrentScene( new FactorableUnique<JournalSceneRemove>() ) );
            // A second removal while one is already pending is refused.
            EXPECT_FALSE( m_player.removeCurrentScene( nullptr ) );

            m_player.update();

            EXPECT_EQ( (Lines{
                "Menu.deactivate",
                "Menu.afterDeactivate",
                "Menu.release",
                "removed()"}), s_take() );

            // The removed scene is released, not destroyed: whoever holds it may still use it.
            EXPECT_EQ( nullptr, m_player.getCurrentScene() );
            EXPECT_EQ( alive, TestNode::alive() );

            // A later switch without a callback of its own calls nobody.
            this->switchTo( "Level" );
            EXPECT_EQ( (Lines{"Level.activate", "Level.afterActivate"}), s_take() );
        }

        TEST_F( PlayerTest, SwitchCancelsThePendingRemovalAndForgetsItsCallback )
        {
            this->switchTo( "Menu" );

            // The later switch replaces the removal; the removal's callback is dropped and is not
            // called even when a later removal runs.
            EXPECT_TRUE( m_player.removeCurrentScene( new FactorableUnique<JournalSceneRemove>() ) );
            EXPECT_TRUE( m_player.setCurrentScene( testName( "Level" ), true, false, nullptr ) );
            m_player.update();
            EXPECT_STREQ( "Level", m_player.getCurrentScene()->getName().c_str() );

            s_take();
            EXPECT_TRUE( m_player.removeCurrentScene( nullptr ) );
            m_player.update();

            Lines lines = s_take();
            EXPECT_EQ( lines.end(), std::find( lines.begin(), lines.end(), "removed()" ) );
        }

        TEST_F( PlayerTest, PendingSwitchDrawsNothing )
        {
            this->switchTo( "Menu" );

            // Only requested: the tick and render below run before any update applies it.
            m_player.setCurrentScene( testName( "Level" ), true, false, nullptr );
            TestNode::journal().clear();

            // While a switch is pending nothing is drawn, so Menu's update is the only line left.
            m_player.tick( 16.f );
            m_player.render();

            // The old scene still ticks.
            EXPECT_EQ( (Lines{"Menu.update"}), s_take( {".invalidateWorldMatrix"} ) );
        }

        TEST_F( PlayerTest, SwitchEndsSceneLocalSchedulesAndTimingsOnly )
        {
            m_player.getScheduleManager()->schedule( 10.f, new FactorableUnique<ScheduleJournal>( "local" ) );
            m_player.getScheduleManagerGlobal()->schedule( 10.f, new FactorableUnique<ScheduleJournal>( "global" ) );
            // The timing made with its second flag true, 'kept', is expected to survive the
            // switch, while 'scene', made with it false, is ended.
            m_player.getTimingManager()->timing( false, false, 0.f, new TimingJournal( "scene" ) );
            m_player.getTimingManager()->timing( false, true, 0.f, new TimingJournal( "kept" ) );
            m_player.getTimingManagerGlobal()->timing( false, false, 0.f, new TimingJournal( "global" ) );

            this->switchTo( "Menu" );

            // The switch stops the local schedule and ends the 'scene' timing before Menu is
            // activated; the global schedule and global timing are left alone.
            EXPECT_EQ( (Lines{"local.stop", "scene.end", "Menu.activate", "Menu.afterActivate"}), s_take() );

            m_player.tick( 16.f );
            EXPECT_EQ( (Lines{"kept.timing", "global.timing"}), s_take() );
        }

        TEST_F( PlayerTest, SwitchStopsSceneLocalAffectorsAndEndsEveryJoin )
        {
            m_player.getAffectorable()->addAffector( new JournalAffector( "local" ) );
            m_player.getAffectorableGlobal()->addAffector( new JournalAffector( "global" ) );

            TestNode * left = TestNode::make( "left" );
            TestNode * right = TestNode::make( "right" );
            // A join has a direction: isJoin(left, right) holds but not the reverse, and getJoins
            // on right lists left.
            ASSERT_NE( nullptr, m_player.addJoin( left, right, mt::vec2f( 10.f, 0.f ) ) );
            EXPECT_TRUE( m_player.isJoin( left, right ) );
            EXPECT_FALSE( m_player.isJoin( right, left ) );

            Player::TVectorNodes joined;
            m_player.getJoins( right, joined );
            EXPECT_EQ( (Player::TVectorNodes{left}), joined );

            this->switchTo( "Menu" );

            // The switch stops only the scene-local affector, and isJoin below shows the join is
            // gone too.
            EXPECT_EQ( (Lines{"local.stop", "Menu.activate", "Menu.afterActivate"}), s_take() );
            EXPECT_FALSE( m_player.isJoin( left, right ) );

            m_player.tick( 16.f );
            // The global affector still runs, and the stopped local one writes nothing more.
            EXPECT_EQ( (Lines{"global.affect"}), s_take() );

            // The joined nodes belong to the test, which ends them itself.
            left->destroy();
            right->destroy();
        }

        TEST_F( PlayerTest, ApplicationEventsReachTheSceneWhileItIsCurrent )
        {
            TestScript & script = TestScript::get();
            script.reset();

            // Stage is a real Scene, so it can hold the script listener set below.
            Scene * stage = dynamic_cast<Scene *>(this->switchTo( "Stage" ));
            ASSERT_NE( nullptr, stage );

            ScriptObject * kwds = script.dict();
            for( const char * key : {"onFocus", "onAppMouseLeave", "onAppMouseEnter"} )
            {
                // Each event name gets a script callable that answers false and writes its call
                // into the script journal.
                script.setItem( kwds, key, script.answer( key, script.boolean( false ) ) );
            }
            stage->setEventListener( kwds );
            // The test drops its own reference once the dict is given to the scene; balanced, at
            // the end, checks that every reference was returned.
            script.decref( kwds );

            m_player.onFocus( true );
            m_player.onAppMouseLeave();
            m_player.onAppMouseEnter( mt::vec2f( 0.5f, 0.5f ) );

            EXPECT_EQ( (Lines{"onFocus(True)", "onAppMouseLeave()", "onAppMouseEnter()"}), script.journal() );
            script.journal().clear();

            EXPECT_TRUE( m_player.removeCurrentScene( nullptr ) );
            m_player.update();

            m_player.onFocus( false );
            m_player.onAppMouseLeave();
            // Once removed, the scene is no longer current, so the player passes it no events.
            EXPECT_TRUE( script.journal().empty() );

            // The removed scene outlives its removal; its holder ends it, and its events with it.
            stage->destroy();

            EXPECT_TRUE( script.balanced() );
            script.reset();
        }

        TEST_F( PlayerTest, TickOrderAndTime )
        {
            this->switchTo( "Menu" );

            // A scheduler made by the player in addition to its local and global ones; the tick
            // order below puts it after both.
            ScheduleManagerInterface * scripted = m_player.createSchedulerManager();

            m_player.getTimingManager()->timing( false, false, 0.f, new TimingJournal( "timing" ) );
            m_player.getTimingManagerGlobal()->timing( false, false, 0.f, new TimingJournal( "timingGlobal" ) );
            scripted->schedule( 0.f, new FactorableUnique<ScheduleJournal>( "scripted" ) );
            m_player.getScheduleManagerGlobal()->schedule( 0.f, new FactorableUnique<ScheduleJournal>( "global" ) );
            m_player.getScheduleManager()->schedule( 0.f, new FactorableUnique<ScheduleJournal>( "local" ) );
            s_take();

            m_player.tick( 20.f );
            m_player.tick( 30.f );

            // On each tick the scene updates first, then the local, global and scripted schedulers
            // in that order, then the scene timing before the global one. Zero-delay schedules
            // complete once, in the first tick, while timings fire on every tick.
            EXPECT_EQ( (Lines{
                "Menu.update", "local.complete", "global.complete", "scripted.complete", "timing.timing", "timingGlobal.timing",
                "Menu.update", "timing.timing", "timingGlobal.timing"}), s_take( {".invalidateWorldMatrix"} ) );

            // The time is the sum of the ticks: 20 + 30 = 50.
            EXPECT_FLOAT_EQ( 50.f, m_player.getTime() );
        }

        TEST_F( PlayerTest, SchedulerDestroyedFromItsOwnListenerDuringTheTick )
        {
            Player * player = &m_player;

            ScheduleManagerInterface * first = m_player.createSchedulerManager();
            ScheduleManagerInterface * second = m_player.createSchedulerManager();

            // first's own listener destroys first when it completes, from inside the tick.
            first->schedule( 0.f, new FactorableUnique<ScheduleJournal>( "first", [player, first]() { player->destroySchedulerManager( first ); } ) );
            first->schedule( 0.f, new FactorableUnique<ScheduleJournal>( "never" ) );
            second->schedule( 0.f, new FactorableUnique<ScheduleJournal>( "second" ) );

            m_player.tick( 16.f );
            // 'never' does not complete, because its scheduler was destroyed mid-tick, and the
            // tick still goes on to second.
            EXPECT_EQ( (Lines{"first.complete", "second.complete"}), s_take() );

            // Gone from the player's list: a second destroy is refused.
            EXPECT_FALSE( m_player.destroySchedulerManager( first ) );
            EXPECT_EQ( (std::vector<std::string>{"Player::destroySchedulerManager scheduler not found!\n"}), TestServices::get().logger().take() );

            EXPECT_TRUE( m_player.destroySchedulerManager( second ) );
        }

        TEST_F( PlayerTest, FrameRateIsSampledOncePerSecondOfTicks )
        {
            CountingRenderService * render = s_environment().render;
            // The render service is shared by every test, so its reset count is zeroed before
            // counting.
            render->resets = 0;

            RenderDebugInfo info{};
            info.frameCount = 42;
            render->setInfo( info );

            // 2500 ms: sampled once, 500 left over; 499 more do not reach a second.
            m_player.tick( 2500.f );
            EXPECT_EQ( 42u, m_player.getFps() );
            EXPECT_EQ( 1, render->resets );

            info.frameCount = 7;
            render->setInfo( info );
            m_player.tick( 499.f );
            // 500 + 499 = 999 ms since the sample, short of a second, so the old rate stays.
            EXPECT_EQ( 42u, m_player.getFps() );

            // The 1000th ms completes a second: the new frame count 7 is taken and the count is
            // reset a second time.
            m_player.tick( 1.f );
            EXPECT_EQ( 7u, m_player.getFps() );
            EXPECT_EQ( 2, render->resets );
        }

        TEST_F( PlayerTest, DebugTextCyclesAndTheRenderDebugModeFollows )
        {
            CountingRenderService * render = s_environment().render;

            // Each toggle steps the mode 1, 2, 3 and back to 0; the render debug mode is on only
            // in modes 2 and 3.
            const struct
            {
                std::uint32_t mode;
                bool debugMode;
            } steps[] = {{1, false}, {2, true}, {3, true}, {0, false}};

            for( const auto & step : steps )
            {
                m_player.toggleDebugText();
                EXPECT_EQ( step.mode, m_player.getDebugText() );
                EXPECT_EQ( step.debugMode, render->debugMode ) << "mode " << step.mode;
            }
        }

        TEST_F( PlayerTest, OverlayHoldsEveryLineOfEachMode )
        {
            RenderDebugInfo info{};
            info.frameCount = 60;
            info.dips = 12;
            info.fillrate = 1024.0 * 768.0 * 1.5;
            info.object = 30;
            info.triangle = 60;
            info.batch = 4;
            s_environment().render->setInfo( info );
            // A one-second tick takes a sample, so the overlay's FPS reads 60 from the frame
            // count.
            m_player.tick( 1000.f );

            // The generator reports used as its count, which shows as 'Factory Object TextField:
            // 2'.
            s_environment().textFields->used = 2;

            // 1 MB and a quarter of one in two textures.
            RenderTextureServiceInterface * textures = RenderTestEnvironment::get().textureManager();
            // 512 × 512 × 4 = 1,048,576 bytes and 256 × 256 × 4 = 262,144 bytes, together the 1.25
            // that the overlay shows.
            RenderTextureInterfacePtr large = textures->createTexture( 1, 512, 512, 4, 1, PF_A8R8G8B8 );
            RenderTextureInterfacePtr small = textures->createTexture( 1, 256, 256, 4, 1, PF_A8R8G8B8 );
            ASSERT_TRUE( large != nullptr && small != nullptr );

            // Only the compiled resources count; released ones no more.
            TestResource * resources = s_environment().resources.resources;
            for( TestResource * resource : {&resources[0], &resources[2], &resources[3], &resources[4]} )
            {
                ASSERT_TRUE( resource->compile() );
            }
            // Of the four compiled resources one is released again, leaving three: 'Resources: 3'.
            resources[4].release();

            struct Case
            {
                std::uint32_t mode;
                std::string text;
            };

            // The whole text of each mode, every line the overlay has.
            const std::string common =
                "FPS: 60\n"
                "Fillrate 1.50 (Object 30 Triangle 60)\n"
                "DIP: 12\n"
                "Smart Batch: 2 4\n"
                "Texture Memory Usage: 1.25\n"
                "Texture Count: 2\n"
                "Handle Count: 7\n"
                "Particles: 0\n";

            // Mode 1 is the frame rate alone; mode 2 adds the resource, prefetcher and picker
            // lines to the common block; mode 3 adds the factory line. Fillrate is shown relative
            // to 1024×768, so 1024 × 768 × 1.5 reads 1.50.
            const Case cases[] = {
                {1, "FPS: 60\n"},
                {2, common + "Resources: 3\nPrefetcher: decoder 3\nPrefetcher: data 5\nPickerTrapCount:0\n"},
                {3, common + "Factory Object TextField: 2\n"},
            };

            for( const Case & c : cases )
            {
                m_player.toggleDebugText();
                ASSERT_EQ( c.mode, m_player.getDebugText() );

                EXPECT_EQ( c.text, std::string( m_player.makeDebugText().c_str() ) ) << "mode " << c.mode;
            }

            // A fourth toggle returns the mode to 0, and the shared generator and resources are
            // reset for later tests.
            m_player.toggleDebugText();
            s_environment().textFields->used = 0;

            for( TestResource & resource : s_environment().resources.resources )
            {
                resource.release();
            }
        }

        TEST_F( PlayerTest, OverlayIsDrawnThroughItsTextFieldAtTheGameViewport )
        {
            // Creates the overlay's text field, which the generator keeps as last.
            ASSERT_TRUE( m_player.initializeRenderResources() );

            TestTextField * console = s_environment().textFields->last;
            ASSERT_NE( nullptr, console );
            EXPECT_EQ( "__CONSOLE_FONT__", console->fontName );
            EXPECT_EQ( "__ID_TEXT_CONSOLE", console->textId );
            EXPECT_TRUE( console->isActivate() );

            // The overlay is placed at the game viewport's top-left corner, (32, 16) here.
            s_environment().application->gameViewport = Viewport( 32.f, 16.f, 992.f, 752.f );

            // Mode 0 draws no overlay.
            m_player.render();
            EXPECT_EQ( 0, console->renders );

            m_player.toggleDebugText();
            m_player.render();

            EXPECT_EQ( 1, console->renders );
            ASSERT_EQ( 1u, console->args.size() );
            // The whole overlay text is passed as the field's single format argument.
            EXPECT_EQ( m_player.makeDebugText(), console->args[0] );
            EXPECT_EQ( 32.f, console->getLocalPosition().x );
            EXPECT_EQ( 16.f, console->getLocalPosition().y );

            // Through the debug camera, not the scene's.
            EXPECT_NE( nullptr, console->renderCamera );
            EXPECT_NE( m_player.getRenderCamera(), console->renderCamera );

            // Three more toggles bring the mode back to 0 before the resources are ended.
            for( int step = 0; step != 3; ++step )
            {
                m_player.toggleDebugText();
            }

            m_player.finalizeRenderResources();
        }

        TEST_F( PlayerTest, FinalizeEndsTheOverlayTheRenderResourcesStillHold )
        {
            // The game ends its player before the application ends the render resources, so the
            // player's own end must not leave the overlay's text field behind.
            const FactoryPtr & textFields = TestGenerator<TestTextField>::factory();
            // The factory is process-wide, so the count is taken relative to what is already
            // alive.
            std::uint32_t alive = textFields->countObject();

            ASSERT_TRUE( m_player.initializeRenderResources() );
            EXPECT_EQ( alive + 1, textFields->countObject() );

            m_player.finalize();
            EXPECT_EQ( alive, textFields->countObject() );

            // The application's later call finds nothing left to end.
            m_player.finalizeRenderResources();
            EXPECT_EQ( alive, textFields->countObject() );
        }

        TEST_F( PlayerTest, ScreenToWorldGoesThroughTheRenderCamerasInverses )
        {
            TestCamera camera;
            // The test camera lives on the stack and stands in for the player's camera until the
            // reset at the end.
            camera.setRenderport( Viewport( 0.f, 0.f, 1024.f, 768.f ) );

            m_player.setRenderCamera( &camera );

            struct Case
            {
                const char * name;
                mt::mat4f view;
                mt::vec2f screen;
                mt::vec2f world;
            };

            mt::mat4f identity = TestCamera::s_identity();

            // A view that looks at (100, 50): the translation sits in the fourth row.
            mt::mat4f moved = identity;
            moved.v3 = mt::vec4f( -100.f, -50.f, 0.f, 1.f );

            // Zoomed in twice around (100, 50).
            mt::mat4f zoomed = identity;
            zoomed.v0.x = 2.f;
            zoomed.v1.y = 2.f;
            zoomed.v3 = mt::vec4f( -200.f, -100.f, 0.f, 1.f );

            // With the identity view, world = screen × (1024, 768). moved adds (100, 50): (0.5,
            // 0.25) gives (512 + 100, 192 + 50) = (612, 242). zoomed adds (200, 100) and then
            // halves: (1, 1) gives ((1024 + 200) / 2, (768 + 100) / 2) = (612, 434).
            const Case cases[] = {
                {"identity, top left", identity, mt::vec2f( 0.f, 0.f ), mt::vec2f( 0.f, 0.f )},
                {"identity, centre", identity, mt::vec2f( 0.5f, 0.5f ), mt::vec2f( 512.f, 384.f )},
                {"identity, bottom right", identity, mt::vec2f( 1.f, 1.f ), mt::vec2f( 1024.f, 768.f )},
                {"moved, top left", moved, mt::vec2f( 0.f, 0.f ), mt::vec2f( 100.f, 50.f )},
                {"moved, inside", moved, mt::vec2f( 0.5f, 0.25f ), mt::vec2f( 612.f, 242.f )},
                {"zoomed, top left", zoomed, mt::vec2f( 0.f, 0.f ), mt::vec2f( 100.f, 50.f )},
                {"zoomed, bottom right", zoomed, mt::vec2f( 1.f, 1.f ), mt::vec2f( 612.f, 434.f )},
            };

            for( const Case & c : cases )
            {
                camera.view = c.view;
                // The camera's matrices are set up only in rebuild, so each view has to be rebuilt
                // before the lookup.
                camera.rebuild();

                mt::vec2f world;
                m_player.calcGlobalMouseWorldPosition( c.screen, world );

                EXPECT_NEAR( c.world.x, world.x, 0.01f ) << c.name;
                EXPECT_NEAR( c.world.y, world.y, 0.01f ) << c.name;
            }

            // A delta is scaled by the projection only: the view's move and zoom do not count.
            mt::vec2f delta;
            m_player.calcGlobalMouseWorldDelta( mt::vec2f( 0.5f, 0.5f ), mt::vec2f( 0.25f, -0.5f ), delta );
            // 0.25 × 1024 = 256 and -0.5 × 768 = -384.
            EXPECT_NEAR( 256.f, delta.x, 0.01f );
            EXPECT_NEAR( -384.f, delta.y, 0.01f );

            // Takes the camera back out of the player before the stack object ends.
            m_player.setRenderCamera( nullptr );
        }

        TEST_F( PlayerTest, InitializeGivesTheCamerasTheContentRectangle )
        {
            const TestCamera * camera = dynamic_cast<const TestCamera *>(m_player.getRenderCamera());
            ASSERT_NE( nullptr, camera );
            // initialize names the window as the camera's target and sets its renderport to the
            // full 1024×768 content.
            EXPECT_STREQ( "Window", camera->getRenderTarget().c_str() );
            EXPECT_EQ( 1024.f, camera->renderport.end.x );
            EXPECT_EQ( 768.f, camera->renderport.end.y );
            EXPECT_TRUE( camera->isActivate() );

            const TestViewportNode * viewport = dynamic_cast<const TestViewportNode *>(m_player.getRenderViewport());
            ASSERT_NE( nullptr, viewport );
            EXPECT_EQ( 1024.f, viewport->getViewport().end.x );
            EXPECT_EQ( 768.f, viewport->getViewport().end.y );

            // The player's own camera maps the window onto the content.
            mt::vec2f world;
            // 0.25 × 1024 = 256 and 0.75 × 768 = 576.
            m_player.calcGlobalMouseWorldPosition( mt::vec2f( 0.25f, 0.75f ), world );
            EXPECT_NEAR( 256.f, world.x, 0.01f );
            EXPECT_NEAR( 576.f, world.y, 0.01f );
        }

        TEST_F( PlayerTest, InputReachesTheGlobalHandlersWhoseAnswersDoNotCount )
        {
            JournalGlobalHandler handler;

            GlobalHandleSystemInterface * global = m_player.getGlobalHandleSystem();
            ASSERT_NE( nullptr, global );
            ASSERT_NE( nullptr, m_player.getMousePickerSystem() );

            // One object registers for both kinds of event, and each registration returns its own
            // id for removal.
            std::uint32_t mouseId = global->addGlobalMouseEventable( &handler );
            std::uint32_t keyId = global->addGlobalKeyEventable( &handler );

            // Mouse handlers hear events from the next frame on.
            EXPECT_TRUE( m_player.beginUpdate() );

            mt::vec2f point( 0.5f, 0.5f );

            // Without a scene and an arrow the picker takes nothing, whatever the handlers say.
            EXPECT_FALSE( m_player.handleKeyEvent( point, 1, 0, true, false ) );
            EXPECT_FALSE( m_player.handleMouseButtonEvent( 0, point, 0, true ) );
            EXPECT_FALSE( m_player.handleMouseButtonEventBegin( 0, point, 0, true ) );
            EXPECT_FALSE( m_player.handleMouseButtonEventEnd( 0, point, 0, true ) );
            EXPECT_FALSE( m_player.handleMouseWheel( 0, point, 1 ) );

            // Moves reach them in world units, through the registered "PlayerService", which
            // this suite's short-lived players are not.
            EXPECT_EQ( (Lines{"global.key", "global.button", "global.begin", "global.end", "global.wheel"}), s_take() );

            // Unregisters both before the stack handler is destroyed at the end of the test.
            global->removeGlobalMouseEventable( mouseId );
            global->removeGlobalKeyEventable( keyId );
            m_player.beginUpdate();
        }

        TEST_F( PlayerTest, ArrowInsideTheSceneIsNotDrawnByThePlayer )
        {
            TestNode * arrow = TestNode::make( "arrow" );
            // A set arrow stays inactive until there is a current scene.
            m_player.setArrow( arrow );
            EXPECT_FALSE( arrow->isActivate() );

            Node * menu = this->switchTo( "Menu" );
            EXPECT_TRUE( arrow->isActivate() );

            TestNode::journal().clear();
            m_player.render();
            // The player draws the arrow after the scene.
            EXPECT_EQ( (Lines{"Menu.render", "arrow.render"}), s_take( {".invalidateWorldMatrix"} ) );

            menu->addChildren( arrow );
            TestNode::journal().clear();
            m_player.render();
            // As Menu's child the arrow still renders once, after Menu, and not a second time.
            EXPECT_EQ( (Lines{"Menu.render", "arrow.render"}), s_take( {".invalidateWorldMatrix"} ) );

            // A switch takes the arrow out of the old scene before destroying it.
            this->switchTo( "Level" );
            EXPECT_EQ( nullptr, arrow->getParent() );
            EXPECT_TRUE( arrow->isActivate() );

            // Clearing the arrow deactivates it; the arrow belongs to the test, which ends it.
            m_player.setArrow( nullptr );
            EXPECT_FALSE( arrow->isActivate() );
            arrow->destroy();
        }
    }
}
