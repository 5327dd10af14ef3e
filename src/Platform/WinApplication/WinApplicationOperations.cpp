// WinApplication: the operations the engine reaches as "PlatformService", the cursors and the
// checks of names and addresses that come from game data.

#include "Platform/WinApplication/WinApplication.h"

#include "Interface/Platform/WindowsLayerInterface.h"

#include "Platform/FrameLimiter/FrameLimiter.h"
#include "Platform/WinTimer/WinTimer.h"

#include "Kernel/Log/LogText.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/Stringize/StringizeHelper.h"
#include "Kernel/Unicode/UnicodeHelper.h"

#include "Host/Files/FileApi.h"
#include "Host/Kernel/ErrorHandlingApi.h"
#include "Host/Kernel/HandleApi.h"
#include "Host/Shell/ShellApi.h"
#include "Host/System/ToolHelp.h"
#include "Host/Threading/ProcessApi.h"
#include "Host/Window/CursorApi.h"
#include "Host/Window/WindowApi.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace Tavik
{
    namespace
    {
        // Both slash kinds count, since Windows paths accept either.
        bool s_isSeparator( WCHAR _ch )
        {
            return _ch == u'/' || _ch == u'\\';
        }
    }

    void WinApplication::getDesktopResolution( Resolution & _resolution ) const
    {
        // Zero or negative metrics become zero instead of wrapping to a huge unsigned value.
        int width = ::GetSystemMetrics( SM_CXSCREEN );
        int height = ::GetSystemMetrics( SM_CYSCREEN );

        _resolution.setWidth( static_cast<std::uint32_t>(width > 0 ? width : 0) );
        _resolution.setHeight( static_cast<std::uint32_t>(height > 0 ? height : 0) );
    }

    const String & WinApplication::getCurrentPath() const
    {
        // The conversion is written into one function-static string on every call and returned by
        // reference, so each call overwrites what an earlier one returned.
        static String s_currentPath;

        Helper::unicodeToUtf8( m_serviceProvider, m_currentPath.c_str(), m_currentPath.size(), s_currentPath );

        return s_currentPath;
    }

    void WinApplication::minimizeWindow()
    {
        ::ShowWindow( m_hWnd, SW_MINIMIZE );
    }

    void WinApplication::reservedHook( void * _value )
    {
        (void)_value;
    }

    void WinApplication::setCursorPosition( const mt::vec2f & _point )
    {
        // The point is taken in client coordinates, truncated to whole pixels, and moved to screen
        // coordinates for SetCursorPos.
        POINT point;
        point.x = static_cast<LONG>(_point.x);
        point.y = static_cast<LONG>(_point.y);

        ::ClientToScreen( m_hWnd, &point );
        ::SetCursorPos( point.x, point.y );
    }

    TimerInterface * WinApplication::getTimer() const
    {
        return m_timer;
    }

    void WinApplication::showKeyboard()
    {
    }

    void WinApplication::hideKeyboard()
    {
    }

    void WinApplication::notifyWindowModeChanged( const Resolution & _resolution, bool _fullscreen )
    {
        LOGGER_MESSAGE( m_serviceProvider )("WinApplication::notifyWindowModeChanged %d:%d %d"
            , static_cast<int>(_resolution.getWidth())
            , static_cast<int>(_resolution.getHeight())
            , _fullscreen == true ? 1 : 0
            );

        m_windowResolution = _resolution;

        // The extended style is read once, and each branch changes only its topmost bit.
        std::int32_t exStyle = m_windowsLayer->getWindowLong( m_hWnd, GWL_EXSTYLE );

        if( _fullscreen == true )
        {
            // Full screen: a borderless popup, topmost, placed at the origin with the requested
            // size; SWP_NOACTIVATE keeps activation where it is.
            RECT rect = {0, 0, static_cast<LONG>(_resolution.getWidth()), static_cast<LONG>(_resolution.getHeight())};

            m_windowsLayer->setWindowLong( m_hWnd, GWL_EXSTYLE, static_cast<std::int32_t>(static_cast<std::uint32_t>(exStyle) | WS_EX_TOPMOST) );
            m_windowsLayer->setWindowLong( m_hWnd, GWL_STYLE, static_cast<std::int32_t>(WS_POPUP | WS_VISIBLE) );

            ::SetWindowPos( m_hWnd, HWND_TOPMOST, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, SWP_NOACTIVATE );
        }
        else
        {
            // Windowed: the frame rectangle comes from calcWindowRect_, topmost is cleared, and
            // SWP_FRAMECHANGED makes Windows apply the new style to the frame.
            RECT rect = this->calcWindowRect_( _resolution, false );

            m_windowsLayer->setWindowLong( m_hWnd, GWL_EXSTYLE, static_cast<std::int32_t>(static_cast<std::uint32_t>(exStyle) & ~WS_EX_TOPMOST) );
            m_windowsLayer->setWindowLong( m_hWnd, GWL_STYLE, static_cast<std::int32_t>(this->getWindowedStyle_() | WS_VISIBLE) );

            ::SetWindowPos( m_hWnd, HWND_NOTOPMOST, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, SWP_NOACTIVATE | SWP_FRAMECHANGED );
        }
    }

    void WinApplication::notifyVsync( bool _vsync )
    {
        m_vsync = _vsync;

        if( m_frameLimiter != nullptr )
        {
            // The frame limiter runs only while vsync is off; loop also checks m_vsync before
            // waiting.
            m_frameLimiter->setActive( _vsync == false );
        }
    }

    void WinApplication::notifyCursorModeChanged( bool _mode )
    {
        m_cursorMode = _mode;

        // The arrow is loaded on first use; turning the mode off sets a null cursor, which hides
        // it, and the next turn on loads the arrow again. A custom cursor already set is kept when
        // the mode is turned on.
        if( m_cursor == nullptr )
        {
            m_cursor = ::LoadCursorW( nullptr, IDC_ARROW );
        }

        if( _mode == false )
        {
            m_cursor = nullptr;
        }

        ::SetCursor( m_cursor );
    }

    void WinApplication::notifyCursorIconSetup( const tessel::const_string & _name, const void * _buffer, std::size_t _size )
    {
        WString name;
        // A name that does not convert from UTF-8 is ignored silently, leaving the current cursor.
        if( Helper::utf8ToUnicode( m_serviceProvider, _name.c_str(), _name.size(), name ) == false )
        {
            return;
        }

        // Names are looked up first among loaded cursors, including the system ones
        // initializeSystemCursors_ registers, so a known name needs no file.
        TMapCursors::const_iterator it_found = m_cursors.find( name );

        if( it_found != m_cursors.end() )
        {
            m_cursor = it_found->second;
            ::SetCursor( m_cursor );

            return;
        }

        // The name comes from game data: it may name subfolders of the cache, nothing outside it.
        if( s_isContainedName( name, true ) == false || _size > std::numeric_limits<DWORD>::max() )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::notifyCursorIconSetup invalid cursor name '%s'"
                , _name.c_str()
                );

            return;
        }

        // The cursor data is written to IconCache/<name> under the user path and loaded from
        // there; the cache folder and the folder holding the file are created first.
        WString folder = m_userPath + u"IconCache";
        m_windowsLayer->createDirectory( folder.c_str() );

        WString path = folder + u"/" + name;

        // For "a/b.cur" this is IconCache/a; for a name without folders it is the cache folder
        // again.
        WString::size_type separator = path.find_last_of( u"/\\" );
        WString pathFolder = path.substr( 0, separator );
        m_windowsLayer->createDirectory( pathFolder.c_str() );

        // CREATE_ALWAYS replaces an earlier file of the same name.
        HANDLE file = m_windowsLayer->createFile( path.c_str(), GENERIC_WRITE, 0, CREATE_ALWAYS );

        if( file == INVALID_HANDLE_VALUE )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::notifyCursorIconSetup can't create cursor cach file %s"
                , Helper::logText( path ).c_str()
                );

            return;
        }

        DWORD written = 0;
        ::WriteFile( file, _buffer, static_cast<DWORD>(_size), &written, nullptr );
        ::CloseHandle( file );

        // The handle tells whether the cursor loaded; the last error may be left from earlier.
        HCURSOR cursor = ::LoadCursorFromFileW( path.c_str() );

        if( cursor == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::notifyCursorIconSetup errCode %d"
                , static_cast<int>(::GetLastError())
                );

            return;
        }

        // Only a cursor that loaded is kept, so a name that failed is tried again from its data
        // next time.
        m_cursors.emplace( name, cursor );

        m_cursor = cursor;
        ::SetCursor( m_cursor );
    }

    void WinApplication::notifyCursorClipping( const Viewport & _viewport )
    {
        (void)_viewport;
    }

    void WinApplication::notifyCursorUnClipping()
    {
    }

    void WinApplication::onEvent( const tessel::const_string & _event, const TMapPlatformParams & _params )
    {
        (void)_event;
        (void)_params;
    }

    std::size_t WinApplication::getShortPathName( const String & _path, char * _shortpath, std::size_t _capacity ) const
    {
        // Returns the count of UTF-8 bytes written without the terminator, or 0 on any failure;
        // _capacity counts the terminator, so a 10-byte short path needs at least 11.
        if( _shortpath == nullptr || _capacity == 0 )
        {
            return 0;
        }

        WString path;
        if( Helper::utf8ToUnicode( m_serviceProvider, _path.c_str(), _path.size(), path ) == false )
        {
            return 0;
        }

        WCHAR shortPath[MAX_PATH] = {0};
        DWORD length = ::GetShortPathNameW( path.c_str(), shortPath, MAX_PATH );

        // A result of MAX_PATH or more is the buffer size the call would need, so it is treated as
        // failure.
        if( length == 0 || length >= MAX_PATH )
        {
            return 0;
        }

        String utf8;
        if( Helper::unicodeToUtf8( m_serviceProvider, shortPath, length, utf8 ) == false || utf8.size() > _capacity - 1 )
        {
            return 0;
        }

        std::memcpy( _shortpath, utf8.c_str(), utf8.size() );
        _shortpath[utf8.size()] = '\0';

        return utf8.size();
    }

    void WinApplication::getMaxClientResolution( Resolution & _resolution ) const
    {
        RECT workArea = {0, 0, 0, 0};
        ::SystemParametersInfoW( SPI_GETWORKAREA, 0, &workArea, 0 );

        RECT enlarged = workArea;
        ::AdjustWindowRect( &enlarged, WS_OVERLAPPEDWINDOW, FALSE );

        // The work area minus the frame the overlapped style adds: a 1920x1040 work area adjusted
        // to 1936x1079 gives 2*1920-1936 = 1904 by 2*1040-1079 = 1001.
        LONG width = 2 * (workArea.right - workArea.left) - (enlarged.right - enlarged.left);
        LONG height = 2 * (workArea.bottom - workArea.top) - (enlarged.bottom - enlarged.top);

        _resolution.setWidth( static_cast<std::uint32_t>(width > 0 ? width : 0) );
        _resolution.setHeight( static_cast<std::uint32_t>(height > 0 ? height : 0) );
    }

    bool WinApplication::isDevelopmentMode() const
    {
        return m_developmentMode;
    }

    std::uint32_t WinApplication::getProcessThreadCount() const
    {
        // Walks every process in one snapshot and takes the thread count of this process; 0 when
        // the snapshot fails or the process is not found.
        HANDLE snapshot = ::CreateToolhelp32Snapshot( TH32CS_SNAPPROCESS | TH32CS_SNAPTHREAD, 0 );

        if( snapshot == INVALID_HANDLE_VALUE )
        {
            return 0;
        }

        DWORD processId = ::GetCurrentProcessId();
        std::uint32_t threadCount = 0;

        PROCESSENTRY32W entry;
        // dwSize must be set before Process32FirstW reads the entry.
        entry.dwSize = sizeof( entry );

        for( BOOL more = ::Process32FirstW( snapshot, &entry ); more == TRUE; more = ::Process32NextW( snapshot, &entry ) )
        {
            if( entry.th32ProcessID == processId )
            {
                threadCount = entry.cntThreads;

                break;
            }
        }

        ::CloseHandle( snapshot );

        return threadCount;
    }

    bool WinApplication::openUrlInDefaultBrowser( const WString & _url )
    {
        bool successful = false;

        // Only URLs that pass s_isOpenableUrl reach ShellExecuteW; the outcome is logged either
        // way.
        if( s_isOpenableUrl( _url ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::openUrlInDefaultBrowser refused '%s': only http, https and mailto are opened"
                , Helper::logText( _url ).c_str()
                );
        }
        else
        {
            HINSTANCE result = ::ShellExecuteW( nullptr, u"open", _url.c_str(), nullptr, nullptr, SW_HIDE );

            // ShellExecuteW reports success with a value above 32.
            successful = reinterpret_cast<std::intptr_t>(result) > 32;
        }

        LOGGER_MESSAGE( m_serviceProvider )("WinApplication::openUrlInDefaultBrowser %s %d"
            , Helper::logText( _url ).c_str()
            , successful == true ? 1 : 0
            );

        return successful;
    }

    bool WinApplication::createDirectoryUserPicture( const WString & _path, const WString & _file, const void * _data, std::size_t _size )
    {
        if( this->checkUserFile_( "WinApplication::createDirectoryUserPicture", _path, _file, _size ) == false )
        {
            return false;
        }

        // checkUserFile_ has bounded the size to 32 bits before this narrowing cast.
        return m_windowsLayer->createDirectoryUserPicture( _path, _file, _data, static_cast<std::uint32_t>(_size) );
    }

    bool WinApplication::createDirectoryUserMusic( const WString & _path, const WString & _file, const void * _data, std::size_t _size )
    {
        if( this->checkUserFile_( "WinApplication::createDirectoryUserMusic", _path, _file, _size ) == false )
        {
            return false;
        }

        return m_windowsLayer->createDirectoryUserMusic( _path, _file, _data, static_cast<std::uint32_t>(_size) );
    }

    bool WinApplication::checkUserFile_( const char * _operation, const WString & _path, const WString & _file, std::size_t _size ) const
    {
        // Scripts name both: a folder below the shared one, and a file in it.
        if( s_isContainedName( _path, true ) == true && s_isContainedName( _file, false ) == true && _size <= std::numeric_limits<std::uint32_t>::max() )
        {
            return true;
        }

        LOGGER_ERROR( m_serviceProvider )("%s refused '%s' '%s'"
            , _operation
            , Helper::logText( _path ).c_str()
            , Helper::logText( _file ).c_str()
            );

        return false;
    }

    // Accepts a relative name that cannot leave its base folder: empty names, a leading slash or
    // backslash, any colon and any ".." segment are refused, and with _allowFolders false any
    // separator too. "icons/a.cur" passes with folders allowed, "icons/../a.cur" fails.
    bool WinApplication::s_isContainedName( const WString & _name, bool _allowFolders )
    {
        if( _name.empty() == true || s_isSeparator( _name[0] ) == true || _name.find( u':' ) != WString::npos )
        {
            return false;
        }

        WString::size_type nameStart = 0;

        // index runs one past the end so the last segment is checked like the others; empty and
        // "." segments are allowed.
        for( WString::size_type index = 0; index <= _name.size(); ++index )
        {
            if( index != _name.size() && s_isSeparator( _name[index] ) == false )
            {
                continue;
            }

            if( index != _name.size() && _allowFolders == false )
            {
                return false;
            }

            // In "a/../b" the separator at index 4 closes the segment that starts at 2 with length
            // 2, both dots, so the name is refused.
            if( index - nameStart == 2 && _name[nameStart] == u'.' && _name[nameStart + 1] == u'.' )
            {
                return false;
            }

            nameStart = index + 1;
        }

        return true;
    }

    bool WinApplication::s_isOpenableUrl( const WString & _url )
    {
        // A control character or DEL anywhere refuses the whole URL.
        for( char16_t ch : _url )
        {
            if( ch < 0x20 || ch == 0x7F )
            {
                return false;
            }
        }

        const char16_t * const schemes[] = {u"http://", u"https://", u"mailto:"};

        for( const char16_t * scheme : schemes )
        {
            std::size_t length = std::char_traits<char16_t>::length( scheme );

            if( _url.size() <= length )
            {
                continue;
            }

            bool same = true;
            for( std::size_t index = 0; index != length; ++index )
            {
                char16_t ch = _url[index];
                if( ch >= u'A' && ch <= u'Z' )
                {
                    ch = static_cast<char16_t>(ch - u'A' + u'a');
                }

                if( ch != scheme[index] )
                {
                    same = false;

                    break;
                }
            }

            if( same == true )
            {
                return true;
            }
        }

        return false;
    }

    void WinApplication::initializeSystemCursors_()
    {
        const struct
        {
            const char16_t * name;
            LPCWSTR id;
        } cursors[] = {
            {u"IDC_ARROW", IDC_ARROW},
            {u"IDC_UPARROW", IDC_UPARROW},
            {u"IDC_HAND", IDC_HAND},
            {u"IDC_HELP", IDC_HELP}
        };

        for( const auto & cursor : cursors )
        {
            // Registers system cursors under these names in the map notifyCursorIconSetup
            // searches, so game data can ask for them by name.
            m_cursors[cursor.name] = ::LoadCursorW( nullptr, cursor.id );
        }
    }
}
