#pragma once

#include "Interface/ServiceInterface.h"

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

    public:
        virtual void setWindowSettings( const Resolution & _size, std::uint32_t _bits, bool _fullscreen, bool _vsync ) = 0;
        virtual bool setup( const tessel::const_string & _personalityModule, const tessel::const_string & _locale, const tessel::const_string & _resourceFileGroup, const tessel::const_string & _resourcePath ) = 0;
        virtual bool initGame( const tessel::const_string & _accountsPath, const String & _scriptParameters ) = 0;
        virtual void finalizeGame() = 0;

    public:
        virtual const tessel::const_string & getPlatformName() const = 0;
        virtual const tessel::const_string & getProjectTitle() const = 0;

        virtual bool getFullscreenMode() const = 0;
        virtual void setFullscreenMode( bool _fullscreen ) = 0;

        virtual void calcWindowResolution( Resolution & _resolution ) const = 0;
        virtual bool createRenderWindow( HWND _hWnd ) = 0;

        virtual bool getVSync() const = 0;
        virtual void setVSync( bool _vsync ) = 0;

        virtual bool hasWindowMaximizeBox() const = 0;

    public:
        virtual bool isFocus() const = 0;
        virtual void onFocus( bool _focus, const mt::vec2f & _point ) = 0;
        virtual void turnSound( bool _turn ) = 0;
        virtual void onClose() = 0;
        virtual void onPaint() = 0;

    public:
        virtual bool beginUpdate() = 0;
        virtual void tick( float _timing ) = 0;
        virtual bool render() = 0;
        virtual void flush() = 0;
        virtual void endUpdate() = 0;

    public:
        virtual void onAppMouseEnter( const mt::vec2f & _point ) = 0;
        virtual void onAppMouseLeave() = 0;
        virtual bool handleKeyEvent( const mt::vec2f & _point, std::uint32_t _key, std::uint32_t _char, bool _isDown, bool _repeating ) = 0;
        virtual bool handleMouseButtonEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) = 0;
        virtual bool handleMouseMove( std::uint32_t _touchId, const mt::vec2f & _point, float _dx, float _dy ) = 0;
        virtual bool handleMouseWheel( std::uint32_t _touchId, const mt::vec2f & _point, std::int32_t _wheel ) = 0;
        virtual bool handleMousePosition( std::uint32_t _touchId, const mt::vec2f & _point ) = 0;

    public:
        // The mask every render call of the frame is given.
        virtual std::uint32_t getDebugMask() const = 0;
        // The game's viewport in the window, and its aspect ratio.
        virtual void getGameViewport( float & _aspect, Viewport & _viewport ) const = 0;
        // The size the game is drawn for, in content pixels.
        virtual const Resolution & getContentResolution() const = 0;
        // The window's size in pixels, and the part of it the game is drawn in, in window
        // pixels.
        virtual const Resolution & getCurrentResolution() const = 0;
        virtual const Viewport & getRenderViewport() const = 0;

    public:
        // Whether particle emitters advance and draw; on unless the command line says
        // "-particles".
        virtual void setParticlesEnabled( bool _enabled ) = 0;
        virtual bool getParticlesEnabled() const = 0;
    };
}

SERVICE_EXTERN( ApplicationService, Tavik::ApplicationInterface )
