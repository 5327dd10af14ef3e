#pragma once

#include "Interface/Kernel/ServiceInterface.h"

#include "Foundation/tessel/const_string.h"
#include "Foundation/Math/vec2f.h"
#include "Foundation/Resolution.h"
#include "Foundation/String.h"
#include "Foundation/Viewport.h"
#include "Foundation/tessel/map.h"

#include <cstddef>
#include <cstdint>

namespace Tavik
{
    class TimerInterface;

    typedef tessel::map<tessel::const_string, WString> TMapPlatformParams;

    // The engine's view of the operating system: the main loop's stop, the timer, screen and
    // window facts, the cursor, paths, web pages and the development flag. Main thread only.
    class PlatformInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "PlatformService" )

    public:
        // Ends the main loop after its current iteration.
        virtual void stop() = 0;

        virtual void getDesktopResolution( Resolution & _resolution ) const = 0;

        // The program's folder in UTF-8, ending in '/'.
        virtual const String & getCurrentPath() const = 0;

        virtual void minimizeWindow() = 0;

        virtual void reservedHook( void * _value ) = 0;

        // In client pixels.
        virtual void setCursorPosition( const mt::vec2f & _point ) = 0;

        // Null until the timer exists.
        virtual TimerInterface * getTimer() const = 0;

        virtual void showKeyboard() = 0;
        virtual void hideKeyboard() = 0;

        virtual void notifyWindowModeChanged( const Resolution & _resolution, bool _fullscreen ) = 0;
        virtual void notifyVsync( bool _vsync ) = 0;
        virtual void notifyCursorModeChanged( bool _mode ) = 0;
        virtual void notifyCursorIconSetup( const tessel::const_string & _name, const void * _buffer, std::size_t _size ) = 0;
        virtual void notifyCursorClipping( const Viewport & _viewport ) = 0;
        virtual void notifyCursorUnClipping() = 0;

        virtual void onEvent( const tessel::const_string & _event, const TMapPlatformParams & _params ) = 0;

        // The UTF-8 length written into the buffer, 0 on failure.
        virtual std::size_t getShortPathName( const String & _path, char * _shortpath, std::size_t _capacity ) const = 0;

        // The largest client area a framed window can have on the work area.
        virtual void getMaxClientResolution( Resolution & _resolution ) const = 0;

        virtual bool isDevelopmentMode() const = 0;

        virtual std::uint32_t getProcessThreadCount() const = 0;

        // Whether the handler was started; says nothing about the page.
        virtual bool openUrlInDefaultBrowser( const WString & _url ) = 0;

        virtual bool createDirectoryUserPicture( const WString & _path, const WString & _file, const void * _data, std::size_t _size ) = 0;
        virtual bool createDirectoryUserMusic( const WString & _path, const WString & _file, const void * _data, std::size_t _size ) = 0;
    };
}
