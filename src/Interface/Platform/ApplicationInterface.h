#pragma once

#include "Interface/Kernel/ServiceInterface.h"
#include "Interface/Application/GameServiceInterface.h"

#include "Foundation/tessel/const_string.h"
#include "Foundation/Math/vec2f.h"
#include "Foundation/Resolution.h"
#include "Foundation/String.h"
#include "Foundation/Viewport.h"
#include "Host/HandleTypes.h"

#include <cstdint>

namespace Tavik
{
    // The engine-level application: start-up steps, the game's set-up, window decisions, focus,
    // the frame, and the input handlers that the input service's update calls in arrival order.
    class ApplicationInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "ApplicationService" )

    public:
        // Reads its own options from the command line, blanks around it included.
        virtual bool initialize( const String & _commandLine ) = 0;
        virtual void finalize() = 0;

        // Whether the windowed frame gets a maximise box.
        virtual bool hasWindowMaximizeBox() const = 0;

    public:
        // One frame: beginUpdate, tick when it allowed, render and flush with focus, endUpdate.
        virtual bool render() = 0;
        virtual void flush() = 0;
        virtual bool beginUpdate() = 0;
        virtual void tick( float _timing ) = 0;
        virtual void endUpdate() = 0;

    public:
        virtual void onFocus( bool _focus, const mt::vec2f & _point ) = 0;
        // The window may close: the game agreed and the application quits.
        virtual bool onClose() = 0;
        virtual void turnSound( bool _turn ) = 0;

    public:
        virtual void onAppMouseEnter( const mt::vec2f & _point ) = 0;
        virtual void onAppMouseLeave() = 0;
        virtual bool handleKeyEvent( const mt::vec2f & _point, std::uint32_t _key, std::uint32_t _char, bool _isDown, bool _repeating ) = 0;
        virtual bool handleMouseButtonEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) = 0;
        virtual bool handleMouseMove( std::uint32_t _touchId, const mt::vec2f & _point, float _dx, float _dy ) = 0;
        virtual bool handleMouseWheel( std::uint32_t _touchId, const mt::vec2f & _point, std::int32_t _wheel ) = 0;
        virtual bool handleMousePosition( std::uint32_t _touchId, const mt::vec2f & _point ) = 0;

        virtual void onPaint() = 0;

        // False, logged, while there is no game.
        virtual bool onUserEvent( const tessel::const_string & _event, const TMapParams & _params ) = 0;

    public:
        virtual void setWindowSettings( const Resolution & _size, std::uint32_t _bits, bool _fullscreen, bool _vsync ) = 0;
        virtual bool setup( const tessel::const_string & _personalityModule, const tessel::const_string & _locale, const tessel::const_string & _resourceFileGroup, const tessel::const_string & _resourcePath ) = 0;
        virtual bool initGame( const tessel::const_string & _accountsPath, const String & _scriptParameters ) = 0;
        virtual void finalizeGame() = 0;

    public:
        virtual const WString & getCompanyName() const = 0;
        virtual const WString & getProjectName() const = 0;
        // The text of "APPLICATION_TITLE", or empty.
        virtual const tessel::const_string & getProjectTitle() const = 0;
        virtual const tessel::const_string & getProjectCodename() const = 0;
        virtual std::uint32_t getProjectVersion() const = 0;

    public:
        virtual void changeWindowResolution( const Resolution & _resolution ) = 0;

        virtual void setFullscreenMode( bool _fullscreen ) = 0;
        // False whenever the command line said "-nofullscreen".
        virtual bool getFullscreenMode() const = 0;

        virtual void setFixedContentResolution( bool _fixed ) = 0;
        virtual bool getFixedContentResolution() const = 0;

        virtual bool isValidWindowMode() const = 0;

        // The asked-for window size fitted into the largest client area, aspect kept.
        virtual void calcWindowResolution( Resolution & _resolution ) const = 0;

        // The window's size in pixels, and the part of it the game is drawn in, in window
        // pixels.
        virtual const Resolution & getCurrentResolution() const = 0;
        virtual const Viewport & getRenderViewport() const = 0;
        // The size the game is drawn for, in content pixels.
        virtual const Resolution & getContentResolution() const = 0;
        // The game's viewport in the window, and its aspect ratio.
        virtual void getGameViewport( float & _aspect, Viewport & _viewport ) const = 0;

        virtual bool createRenderWindow( HWND _hWnd ) = 0;

        // Applied at the next beginUpdate.
        virtual void setVSync( bool _vsync ) = 0;
        virtual bool getVSync() const = 0;

    public:
        virtual bool isFocus() const = 0;

        virtual void setInputMouseButtonEventBlock( bool _block ) = 0;
        virtual bool getInputMouseButtonEventBlock() const = 0;

        // Applied at the next beginUpdate.
        virtual void setCursorMode( bool _mode ) = 0;
        virtual bool getCursorMode() const = 0;
        virtual void setCursorIcon( const tessel::const_string & _resourceName ) = 0;

        virtual void minimizeWindow() = 0;

        // Whether particle emitters advance and draw; on unless the command line says
        // "-particles".
        virtual void setParticlesEnabled( bool _enabled ) = 0;
        virtual bool getParticlesEnabled() const = 0;

        virtual void setMouseBounded( bool _bounded ) = 0;
        virtual bool getMouseBounded() const = 0;

        // The mask every render call of the frame is given.
        virtual std::uint32_t getDebugMask() const = 0;

        virtual const tessel::const_string & getPlatformName() const = 0;

        virtual void showKeyboard() = 0;
        virtual void hideKeyboard() = 0;

        // Ends the main loop after the current frame.
        virtual void quit() = 0;
    };
}

SERVICE_EXTERN( ApplicationService, Tavik::ApplicationInterface )
