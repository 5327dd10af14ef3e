#pragma once

#include "Interface/Platform/ApplicationInterface.h"
#include "Interface/Input/InputSystemHandler.h"

#include <string>
#include <vector>

namespace Tavik
{
    // An "ApplicationService" that writes down each call it gets as one line ("handleKeyEvent
    // 65 97 1 0", points as "0.25:0.5") and answers what the test set. It is registered once per
    // test program with registerWith, since service lookups keep what they find.
    class TestApplication
        : public ApplicationInterface
    {
    public:
        // The one instance, registered in the test provider on the first call.
        static TestApplication & get();

    public:
        void setServiceProvider( ServiceProviderInterface * _serviceProvider ) override;
        ServiceProviderInterface * getServiceProvider() const override;

    public:
        bool initialize( const String & _commandLine ) override;
        void finalize() override;

        void setWindowSettings( const Resolution & _size, std::uint32_t _bits, bool _fullscreen, bool _vsync ) override;
        bool setup( const tessel::const_string & _personalityModule, const tessel::const_string & _locale, const tessel::const_string & _resourceFileGroup, const tessel::const_string & _resourcePath ) override;
        bool initGame( const tessel::const_string & _accountsPath, const String & _scriptParameters ) override;
        void finalizeGame() override;

        const tessel::const_string & getPlatformName() const override;
        const tessel::const_string & getProjectTitle() const override;

        bool getFullscreenMode() const override;
        void setFullscreenMode( bool _fullscreen ) override;

        void calcWindowResolution( Resolution & _resolution ) const override;
        bool createRenderWindow( HWND _hWnd ) override;

        bool getVSync() const override;
        void setVSync( bool _vsync ) override;

        bool hasWindowMaximizeBox() const override;

        bool isFocus() const override;
        void onFocus( bool _focus, const mt::vec2f & _point ) override;
        void turnSound( bool _turn ) override;
        bool onClose() override;
        void onPaint() override;

        bool beginUpdate() override;
        void tick( float _timing ) override;
        bool render() override;
        void flush() override;
        void endUpdate() override;

        void onAppMouseEnter( const mt::vec2f & _point ) override;
        void onAppMouseLeave() override;
        bool handleKeyEvent( const mt::vec2f & _point, std::uint32_t _key, std::uint32_t _char, bool _isDown, bool _repeating ) override;
        bool handleMouseButtonEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) override;
        bool handleMouseMove( std::uint32_t _touchId, const mt::vec2f & _point, float _dx, float _dy ) override;
        bool handleMouseWheel( std::uint32_t _touchId, const mt::vec2f & _point, std::int32_t _wheel ) override;
        bool handleMousePosition( std::uint32_t _touchId, const mt::vec2f & _point ) override;

        std::uint32_t getDebugMask() const override;
        void getGameViewport( float & _aspect, Viewport & _viewport ) const override;
        const Resolution & getCurrentResolution() const override;
        const Viewport & getRenderViewport() const override;
        const Resolution & getContentResolution() const override;

        void setParticlesEnabled( bool _enabled ) override;
        bool getParticlesEnabled() const override;

        bool onUserEvent( const tessel::const_string & _event, const TMapParams & _params ) override;
        const WString & getCompanyName() const override;
        const WString & getProjectName() const override;
        const tessel::const_string & getProjectCodename() const override;
        std::uint32_t getProjectVersion() const override;
        void changeWindowResolution( const Resolution & _resolution ) override;
        void setFixedContentResolution( bool _fixed ) override;
        bool getFixedContentResolution() const override;
        bool isValidWindowMode() const override;
        void setInputMouseButtonEventBlock( bool _block ) override;
        bool getInputMouseButtonEventBlock() const override;
        void setCursorMode( bool _mode ) override;
        bool getCursorMode() const override;
        void setCursorIcon( const tessel::const_string & _resourceName ) override;
        void minimizeWindow() override;
        void setMouseBounded( bool _bounded ) override;
        bool getMouseBounded() const override;
        void showKeyboard() override;
        void hideKeyboard() override;
        void quit() override;

    public:
        // The calls since the last take, and forgets them.
        std::vector<std::string> take();

        // The calls since the last take whose line starts with _name.
        std::vector<std::string> calls( const std::string & _name ) const;

    public:
        bool fullscreen = false;
        std::uint32_t debugMask = 0;
        Viewport gameViewport = Viewport( 0.f, 0.f, 0.f, 0.f );
        Resolution contentResolution = Resolution( 0, 0 );
        Resolution currentResolution = Resolution( 0, 0 );
        Viewport renderViewport = Viewport( 0.f, 0.f, 0.f, 0.f );

        // When set, key, button, move and wheel events go on to it and its answer is returned,
        // a button as the application hands it to the game: begin, the event, end.
        InputSystemHandler * forward = nullptr;
        bool focus = true;
        bool maximizeBox = false;
        bool vsync = false;
        bool particlesEnabled = true;

    private:
        TestApplication();

        void record_( const std::string & _line ) const;

    private:
        ServiceProviderInterface * m_serviceProvider;
        tessel::const_string m_empty;
        WString m_emptyWide;
        mutable std::vector<std::string> m_calls;
    };

    // "0.25:0.5", the form every point takes in the recorded lines.
    std::string testPointText( const mt::vec2f & _point );
}
