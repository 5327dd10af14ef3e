/*
 * Wraps the Win32 calls the engine needs behind WindowsLayerInterface: libraries, files and
 * folders, window classes and windows, messages and system text. Paths handed in first pass
 * through s_platformPath, which copies them into a MAX_PATH buffer with '/' turned into '\\', so a
 * call fails early on a path too long instead of passing it on. Two answers, the Windows type and
 * whether Kernel32 loads, are worked out once and kept in members. The two shared-folder writers
 * find a common folder and hand it to createDirectoryUser_, which checks the names, builds the
 * folders with createDirectory and writes the file through createFile.
 */
#include "Platform/WindowsLayer/VistaWindowsLayer.h"
#include "Platform/WindowsLayer/DynamicLibrary.h"

#include "Interface/Kernel/UnicodeServiceInterface.h"

#include "Kernel/Log/LogText.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"
#include "Kernel/Log/Logger.h"

#include "Host/Dialog/MessageBox.h"
#include "Host/Files/FileApi.h"
#include "Host/Kernel/HandleApi.h"
#include "Host/Kernel/ErrorHandlingApi.h"
#include "Host/Library/LibraryApi.h"
#include "Host/Shell/ShellApi.h"
#include "Host/System/ErrorText.h"
#include "Host/System/RuntimeApi.h"
#include "Host/System/SystemInfo.h"
#include "Host/Window/CursorApi.h"
#include "Host/Window/MessageApi.h"
#include "Host/Window/WindowApi.h"

#include <cerrno>
#include <cstring>

SERVICE_FACTORY( WindowsLayerService, Tavik::WindowsLayerInterface, Tavik::VistaWindowsLayer )

namespace Tavik
{
    namespace
    {
        // One path of up to MAX_PATH - 1 characters plus its terminator, the size every path
        // helper here checks against.
        typedef WCHAR TPathBuffer[MAX_PATH];

        // Works in place up to the terminator, so the buffer must already hold a terminated
        // string.
        void s_replaceSlashes( WCHAR * _path )
        {
            for( WCHAR * cursor = _path; *cursor != 0; ++cursor )
            {
                if( *cursor == u'/' )
                {
                    *cursor = u'\\';
                }
            }
        }

        // Copies a path into a buffer of MAX_PATH characters with every '/' turned into '\\';
        // false for a path that does not fit, terminator included.
        bool s_platformPath( const WCHAR * _path, TPathBuffer & _buffer )
        {
            if( _path == nullptr )
            {
                return false;
            }

            // Counts up to the first NUL; with MAX_PATH at 260, a path of 259 characters fits and
            // one of 260 fails.
            size_t length = std::char_traits<char16_t>::length( _path );

            if( length + 1 > MAX_PATH )
            {
                return false;
            }

            // Copies length + 1 characters so that the terminator comes along.
            std::char_traits<char16_t>::copy( _buffer, _path, length + 1 );

            s_replaceSlashes( _buffer );

            return true;
        }

        bool s_platformPath( const WString & _path, TPathBuffer & _buffer )
        {
            // A WString may hold a NUL inside it; c_str() would then end the path early at that
            // point, so such a string is refused instead.
            if( _path.find( u'\0' ) != WString::npos )
            {
                return false;
            }

            return s_platformPath( _path.c_str(), _buffer );
        }

        // True when a name of the path is "..": appended to a folder, it would climb out of it.
        bool s_hasParentName( const WCHAR * _path )
        {
            // name marks where the current name starts; each separator, and the terminator, ends
            // one name.
            const WCHAR * name = _path;

            for( const WCHAR * cursor = _path;; ++cursor )
            {
                if( *cursor != 0 && *cursor != u'\\' && *cursor != u'/' )
                {
                    continue;
                }

                // Example: in "a\\..\\b" the second '\\' ends a name of two characters, both '.',
                // so the answer is true; "..." or "..x" is longer and passes.
                if( cursor - name == 2 && name[0] == u'.' && name[1] == u'.' )
                {
                    return true;
                }

                if( *cursor == 0 )
                {
                    return false;
                }

                // The next name starts after the separator, so a leading or doubled separator
                // gives an empty name, which is never "..".
                name = cursor + 1;
            }
        }
    }

    // A type of 0 means not yet known; getWindowsType fills it on demand.
    VistaWindowsLayer::VistaWindowsLayer()
        : m_windowsType( 0 )
        , m_kernel32Tested( false )
        , m_kernel32Available( false )
    {
    }

    VistaWindowsLayer::~VistaWindowsLayer()
    {
    }

    DynamicLibraryInterface * VistaWindowsLayer::loadDynamicLibrary( const WString & _path )
    {
        LOGGER_INFO( m_serviceProvider )("VistaWindowsLayer::loadDynamicLibrary load %s"
            , Helper::logPath( _path ).c_str()
            );

        // Made with new because DynamicLibrary can only end through destroy(), which deletes it.
        DynamicLibrary * library = new DynamicLibrary( m_serviceProvider, _path );

        if( library->load() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("VistaWindowsLayer::loadDynamicLibrary invalid load %s"
                , Helper::logPath( _path ).c_str()
                );

            // Load failed, so destroy() has no module to free and only deletes the object; the
            // caller gets nullptr.
            library->destroy();

            return nullptr;
        }

        return library;
    }

    std::uint32_t VistaWindowsLayer::getWindowsType()
    {
        // A non-zero type is the answer kept from an earlier call.
        if( m_windowsType != 0 )
        {
            return m_windowsType;
        }

        OSVERSIONINFOW version = {};
        // GetVersionExW needs the structure's size filled in before the call.
        version.dwOSVersionInfoSize = sizeof( version );

        // Type 1 when the query fails, 3 for a major version above 5, 2 for the WIN32_WINDOWS
        // platform; any other system leaves 0, so the next call asks again.
        if( ::GetVersionExW( &version ) == FALSE )
        {
            m_windowsType = 1;
        }
        else if( version.dwMajorVersion > 5 )
        {
            m_windowsType = 3;
        }
        else if( version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS )
        {
            m_windowsType = 2;
        }

        return m_windowsType;
    }

    bool VistaWindowsLayer::setProcessDPIAware()
    {
        // SetProcessDPIAware is looked up at run time rather than linked at build time; a user32
        // without that export makes the answer false.
        HMODULE user32 = ::LoadLibraryW( u"user32.dll" );

        if( user32 == nullptr )
        {
            return false;
        }

        typedef BOOL (*TSetProcessDPIAware)();

        FARPROC procedure = ::GetProcAddress( user32, "SetProcessDPIAware" );

        if( procedure == nullptr )
        {
            ::FreeLibrary( user32 );

            return false;
        }

        TSetProcessDPIAware setAware = reinterpret_cast<TSetProcessDPIAware>(reinterpret_cast<void (*)()>(procedure));

        // Called while user32 is still loaded, since the function lives in it; the reference taken
        // above is released after.
        BOOL result = setAware();

        ::FreeLibrary( user32 );

        return result != FALSE;
    }

    bool VistaWindowsLayer::isKernel32Available()
    {
        if( m_kernel32Tested == false )
        {
            // Set before the test, so a failed load is remembered too and never tried again.
            m_kernel32Tested = true;

            HMODULE kernel32 = ::LoadLibraryW( u"Kernel32.dll" );

            if( kernel32 != nullptr )
            {
                ::FreeLibrary( kernel32 );

                // The module is released at once: only whether it loads is kept.
                m_kernel32Available = true;
            }
        }

        return m_kernel32Available;
    }

    bool VistaWindowsLayer::setCurrentDirectory( const WCHAR * _path )
    {
        TPathBuffer path;
        if( s_platformPath( _path, path ) == false )
        {
            return false;
        }

        return ::SetCurrentDirectoryW( path ) != FALSE;
    }

    bool VistaWindowsLayer::setModuleCurrentDirectory()
    {
        TPathBuffer path;
        // On success the buffer holds the full path of the running program.
        if( ::GetModuleFileNameW( nullptr, path, MAX_PATH ) == 0 )
        {
            return false;
        }

        // The program's path comes from the system, whose separator may be either.
        WCHAR * separator = nullptr;
        // Finds the last separator, the one before the file name, so "C:\\Game\\game.exe" is cut
        // to "C:\\Game".
        for( WCHAR * cursor = path; *cursor != 0; ++cursor )
        {
            if( *cursor == u'\\' || *cursor == u'/' )
            {
                separator = cursor;
            }
        }

        // A name with no separator has no folder to move into.
        if( separator == nullptr )
        {
            return false;
        }

        *separator = 0;

        return ::SetCurrentDirectoryW( path ) != FALSE;
    }

    bool VistaWindowsLayer::createDirectory( const WCHAR * _path )
    {
        TPathBuffer path;
        if( s_platformPath( _path, path ) == false )
        {
            return false;
        }

        ::PathRemoveBackslashW( path );

        // A folder already there counts as made.
        if( ::PathIsDirectoryW( path ) != FALSE )
        {
            return true;
        }

        // folders collects the path itself and then each parent that does not exist yet, deepest
        // first.
        TVectorWString folders;
        folders.emplace_back( path );

        TPathBuffer parent;
        // parent starts as a copy of the whole buffer; PathRemoveFileSpecW then cuts its last name
        // each round.
        std::char_traits<char16_t>::copy( parent, path, MAX_PATH );

        // A relative path ends at its first name: the empty parent is the current folder.
        while( ::PathRemoveFileSpecW( parent ) != FALSE && parent[0] != 0 && ::PathIsDirectoryW( parent ) == FALSE )
        {
            // Example: for "C:\\a\\b\\c" with only "C:\\a" present, folders ends as "C:\\a\\b\\c",
            // "C:\\a\\b"; the loop stops at "C:\\a" because it exists.
            folders.emplace_back( parent );
        }

        // Walked in reverse, outermost first, so each parent exists before its child is made:
        // "C:\\a\\b", then "C:\\a\\b\\c".
        for( auto it = folders.rbegin(); it != folders.rend(); ++it )
        {
            const WString & folder = *it;

            if( ::CreateDirectoryW( folder.c_str(), nullptr ) != FALSE )
            {
                continue;
            }

            // Any failure, ERROR_ALREADY_EXISTS included, stops the walk; folders made before it
            // stay.
            DWORD error = ::GetLastError();

            switch( error )
            {
            case ERROR_PATH_NOT_FOUND:
                LOGGER_MESSAGE( m_serviceProvider )("VistaWindowsLayer::createDirectory %s not found"
                    , Helper::logPath( folder ).c_str()
                    );
                break;
            case ERROR_ALREADY_EXISTS:
                LOGGER_MESSAGE( m_serviceProvider )("VistaWindowsLayer::createDirectory %s alredy exists"
                    , Helper::logPath( folder ).c_str()
                    );
                break;
            default:
                LOGGER_MESSAGE( m_serviceProvider )("VistaWindowsLayer::createDirectory %s unknown error %d"
                    , Helper::logPath( folder ).c_str()
                    , static_cast<int>(error)
                    );
                break;
            }

            // After logging the reason, the whole call answers false.
            return false;
        }

        return true;
    }

    bool VistaWindowsLayer::fileExists( const WCHAR * _path )
    {
        TPathBuffer path;
        if( s_platformPath( _path, path ) == false )
        {
            return false;
        }

        size_t length = std::char_traits<char16_t>::length( path );

        // An empty path and one ending in ':', such as a bare drive "C:", count as existing
        // without asking the system.
        if( length == 0 || path[length - 1] == u':' )
        {
            return true;
        }

        // Any attributes at all mean something is there: a folder counts the same as a file.
        return ::GetFileAttributesW( path ) != INVALID_FILE_ATTRIBUTES;
    }

    HANDLE VistaWindowsLayer::createFile( const WCHAR * _path, std::uint32_t _desiredAccess, std::uint32_t _sharedMode, std::uint32_t _creationDisposition )
    {
        TPathBuffer path;
        if( s_platformPath( _path, path ) == false )
        {
            // A path that is null or does not fit is logged with ERROR_INSUFFICIENT_BUFFER as its
            // code, since no system call was made.
            LOGGER_ERROR( m_serviceProvider )("VistaWindowsLayer::createFile invalid create file %s err %d"
                , Helper::logPath( _path ).c_str()
                , static_cast<int>(ERROR_INSUFFICIENT_BUFFER)
                );

            return INVALID_HANDLE_VALUE;
        }

        // No security attributes and no template file; a new file gets FILE_ATTRIBUTE_NORMAL.
        HANDLE handle = ::CreateFileW( path, _desiredAccess, _sharedMode, nullptr, _creationDisposition, FILE_ATTRIBUTE_NORMAL, nullptr );

        if( handle == INVALID_HANDLE_VALUE )
        {
            DWORD error = ::GetLastError();

            LOGGER_ERROR( m_serviceProvider )("VistaWindowsLayer::createFile invalid create file %s err %d"
                , Helper::logPath( path ).c_str()
                , static_cast<int>(error)
                );

            return INVALID_HANDLE_VALUE;
        }

        // The caller owns the handle and must close it.
        return handle;
    }

    ATOM VistaWindowsLayer::registerClass( WNDPROC _wndProc, std::int32_t _clsExtra, std::int32_t _wndExtra, HINSTANCE _hInstance, std::uint32_t _iconResource, HBRUSH _hbrBackground, const WCHAR * _className )
    {
        WNDCLASSW wndClass;
        // Zeroed first so that any field not set below is zero.
        std::memset( &wndClass, 0, sizeof( wndClass ) );

        // CS_OWNDC gives each window of the class its own device context; CS_HREDRAW and
        // CS_VREDRAW redraw the whole window when its width or height changes.
        wndClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
        wndClass.lpfnWndProc = _wndProc;
        wndClass.cbClsExtra = _clsExtra;
        wndClass.cbWndExtra = _wndExtra;
        wndClass.hInstance = _hInstance;
        // The icon is taken from the given module's resources by number.
        wndClass.hIcon = ::LoadIconW( _hInstance, MAKEINTRESOURCEW( _iconResource ) );
        wndClass.hCursor = ::LoadCursorW( nullptr, IDC_ARROW );
        wndClass.hbrBackground = _hbrBackground;
        wndClass.lpszMenuName = nullptr;
        wndClass.lpszClassName = _className;

        // Zero on failure, otherwise the atom of the new class.
        return ::RegisterClassW( &wndClass );
    }

    bool VistaWindowsLayer::unregisterClass( const WCHAR * _className, HINSTANCE _hInstance )
    {
        return ::UnregisterClassW( _className, _hInstance ) != FALSE;
    }

    HWND VistaWindowsLayer::createWindow( const WCHAR * _className, const WCHAR * _windowName, std::uint32_t _style, std::int32_t _x, std::int32_t _y, std::int32_t _width, std::int32_t _height, HWND _hParent, HMENU _hMenu, HINSTANCE _hInstance, void * _param )
    {
        // The same call as createWindowEx, with no extended style.
        return ::CreateWindowExW( 0, _className, _windowName, _style, _x, _y, _width, _height, _hParent, _hMenu, _hInstance, _param );
    }

    HWND VistaWindowsLayer::createWindowEx( std::uint32_t _exStyle, const WCHAR * _className, const WCHAR * _windowName, std::uint32_t _style, std::int32_t _x, std::int32_t _y, std::int32_t _width, std::int32_t _height, HWND _hParent, HMENU _hMenu, HINSTANCE _hInstance, void * _param )
    {
        return ::CreateWindowExW( _exStyle, _className, _windowName, _style, _x, _y, _width, _height, _hParent, _hMenu, _hInstance, _param );
    }

    bool VistaWindowsLayer::destroyWindow( HWND _hWnd )
    {
        ::CloseWindow( _hWnd );

        // CloseWindow above minimizes the window before it is destroyed; only the destroy's result
        // is answered.
        return ::DestroyWindow( _hWnd ) != FALSE;
    }

    void * VistaWindowsLayer::getCreationParameter( const void * _record )
    {
        if( _record == nullptr )
        {
            return nullptr;
        }

        // The record is read as a CREATESTRUCTW, whose lpCreateParams carries the _param given
        // when the window was created.
        const CREATESTRUCTW * create = static_cast<const CREATESTRUCTW *>(_record);

        return create->lpCreateParams;
    }

    std::int32_t VistaWindowsLayer::setWindowLong( HWND _hWnd, std::int32_t _index, std::int32_t _newLong )
    {
        // A 32-bit value; setWindowLongPointer takes one as wide as a pointer.
        return ::SetWindowLongW( _hWnd, _index, _newLong );
    }

    std::int32_t VistaWindowsLayer::getWindowLong( HWND _hWnd, std::int32_t _index )
    {
        return ::GetWindowLongW( _hWnd, _index );
    }

    LONG_PTR VistaWindowsLayer::setWindowLongPointer( HWND _hWnd, std::int32_t _index, LONG_PTR _newLong )
    {
        return ::SetWindowLongPtrW( _hWnd, _index, _newLong );
    }

    LONG_PTR VistaWindowsLayer::getWindowLongPointer( HWND _hWnd, std::int32_t _index )
    {
        return ::GetWindowLongPtrW( _hWnd, _index );
    }

    LRESULT VistaWindowsLayer::defWindowProc( HWND _hWnd, std::uint32_t _msg, WPARAM _wParam, LPARAM _lParam )
    {
        return ::DefWindowProcW( _hWnd, _msg, _wParam, _lParam );
    }

    bool VistaWindowsLayer::getCurrentDirectory( WString & _path )
    {
        TPathBuffer path;
        // When the folder fits, the answer is its length without the terminator.
        DWORD length = ::GetCurrentDirectoryW( MAX_PATH, path );

        // A folder too long for the buffer answers its needed size, which is no folder.
        if( length == 0 || length >= MAX_PATH )
        {
            return false;
        }

        _path.assign( path, length );
        // The folder is answered with a trailing '/', ready to have a name joined on.
        _path += u'/';

        return true;
    }

    bool VistaWindowsLayer::peekMessage( MSG * _msg, HWND _hWnd, std::uint32_t _msgFilterMin, std::uint32_t _msgFilterMax, std::uint32_t _removeMsg )
    {
        // True when a message was there to take.
        return ::PeekMessageW( _msg, _hWnd, _msgFilterMin, _msgFilterMax, _removeMsg ) != FALSE;
    }

    LRESULT VistaWindowsLayer::dispatchMessage( const MSG * _msg )
    {
        return ::DispatchMessageW( _msg );
    }

    std::int32_t VistaWindowsLayer::messageBox( HWND _hWnd, const WCHAR * _text, const WCHAR * _caption, std::uint32_t _type )
    {
        return ::MessageBoxW( _hWnd, _text, _caption, _type );
    }

    bool VistaWindowsLayer::getModuleFileName( HMODULE _module, WCHAR * _path, std::uint32_t _size )
    {
        DWORD length = ::GetModuleFileNameW( _module, _path, _size );

        return length != 0;
    }

    bool VistaWindowsLayer::getErrorMessage( std::uint32_t _messageId, WString & _out )
    {
        WCHAR * text = nullptr;

        // FORMAT_MESSAGE_ALLOCATE_BUFFER has the system allocate the text and store its address
        // through the pointer passed, which is why &text is cast to WCHAR *.
        DWORD length = ::FormatMessageW( FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER
            , nullptr, _messageId, LANG_USER_DEFAULT, reinterpret_cast<WCHAR *>(&text), 0, nullptr );

        if( length == 0 || text == nullptr )
        {
            return false;
        }

        // The length leaves out the terminator; the system's buffer is released with LocalFree
        // once copied.
        _out.assign( text, length );

        ::LocalFree( text );

        return true;
    }

    bool VistaWindowsLayer::concatenateFilePath( const tessel::const_string & _folder, const tessel::const_string & _path, WCHAR * _out, std::uint32_t _capacity )
    {
        size_t folderSize = _folder.size();
        size_t pathSize = _path.size();

        // Example: a folder of 200 bytes and a path of 60 make 260, over 259, and fail; 259 leaves
        // room for the terminator in joined.
        if( folderSize + pathSize > MAX_PATH - 1 )
        {
            return false;
        }

        char joined[MAX_PATH];
        std::memcpy( joined, _folder.c_str(), folderSize );
        std::memcpy( joined + folderSize, _path.c_str(), pathSize );
        joined[folderSize + pathSize] = '\0';

        UnicodeServiceInterface * unicodeService = Helper::getService<UnicodeServiceInterface>( m_serviceProvider );

        // A capacity of zero is refused here so that _capacity - 1 below cannot wrap round.
        if( unicodeService == nullptr || _capacity == 0 )
        {
            return false;
        }

        // The service's capacity leaves out the terminator it always writes; ill-formed UTF-8
        // fails the join, and the service says why. The whole join is converted: a NUL inside
        // it would make a shorter path than the one asked for, so that fails too.
        std::uint32_t joinedSize = static_cast<std::uint32_t>(folderSize + pathSize);
        std::uint32_t converted = 0;
        if( unicodeService->utf8ToUnicode( joined, static_cast<std::int32_t>(joinedSize), _out, _capacity - 1, &converted ) == false )
        {
            return false;
        }

        if( std::char_traits<char16_t>::length( _out ) != converted )
        {
            // The output is emptied so that no shortened path is left for the caller to use.
            _out[0] = u'\0';

            return false;
        }

        // Slashes are turned last, on the converted text.
        s_replaceSlashes( _out );

        return true;
    }

    bool VistaWindowsLayer::cmd( const WString & _command )
    {
        // _wsystem runs the command through the command processor; any non-zero result counts as
        // failure.
        int result = ::_wsystem( _command.c_str() );

        if( result != 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("VistaWindowsLayer::cmd: command:\n%s\nerror: %d"
                , Helper::logText( _command ).c_str()
                , errno
                );

            return false;
        }

        return true;
    }

    bool VistaWindowsLayer::createDirectoryUserPicture( const WString & _path, const WString & _file, const void * _data, std::uint32_t _size )
    {
        TPathBuffer sharedFolder;

        // CSIDL_FLAG_CREATE has the shell create the shared Pictures folder when it is missing.
        if( ::SHGetFolderPathW( nullptr, CSIDL_COMMON_PICTURES | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, sharedFolder ) != S_OK )
        {
            LOGGER_ERROR( m_serviceProvider )("VistaWindowsLayer::createDirectoryUserPicture: '%s:%s' invalid SHGetFolderPath CSIDL_COMMON_PICTURES"
                , Helper::logPath( _path ).c_str()
                , Helper::logPath( _file ).c_str()
                );

            return false;
        }

        // Hands over to createDirectoryUser_ with the shared folder as the root for the names.
        if( this->createDirectoryUser_( sharedFolder, _path, _file, _data, _size ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("VistaWindowsLayer::createDirectoryUserPicture: '%s:%s' invalid createDirectoryUser_ '%s'"
                , Helper::logPath( _path ).c_str()
                , Helper::logPath( _file ).c_str()
                , Helper::logPath( sharedFolder ).c_str()
                );

            return false;
        }

        return true;
    }

    bool VistaWindowsLayer::createDirectoryUserMusic( const WString & _path, const WString & _file, const void * _data, std::uint32_t _size )
    {
        TPathBuffer sharedFolder;

        // Like the picture writer, but rooted in the shared Music folder.
        if( ::SHGetFolderPathW( nullptr, CSIDL_COMMON_MUSIC | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, sharedFolder ) != S_OK )
        {
            LOGGER_ERROR( m_serviceProvider )("VistaWindowsLayer::createDirectoryUserMusic: %s:%s invalid SHGetFolderPath CSIDL_COMMON_MUSIC"
                , Helper::logPath( _path ).c_str()
                , Helper::logPath( _file ).c_str()
                );

            return false;
        }

        if( this->createDirectoryUser_( sharedFolder, _path, _file, _data, _size ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("VistaWindowsLayer::createDirectoryUserMusic: '%s:%s' invalid createDirectoryUser_ '%s'"
                , Helper::logPath( _path ).c_str()
                , Helper::logPath( _file ).c_str()
                , Helper::logPath( sharedFolder ).c_str()
                );

            return false;
        }

        return true;
    }

    bool VistaWindowsLayer::createDirectoryUser_( const WCHAR * _sharedFolder, const WString & _path, const WString & _file, const void * _data, std::uint32_t _size )
    {
        // path starts empty so that the first PathAppendW leaves just the shared folder in it.
        TPathBuffer path = {};
        TPathBuffer folder;
        TPathBuffer file;

        // The names come from the game's scripts: they may not reach outside the shared folder.
        if( s_hasParentName( _path.c_str() ) == true || s_hasParentName( _file.c_str() ) == true )
        {
            LOGGER_ERROR( m_serviceProvider )("VistaWindowsLayer::createDirectoryUser_: '%s:%s' leaves the shared folder %s"
                , Helper::logPath( _path ).c_str()
                , Helper::logPath( _file ).c_str()
                , Helper::logPath( _sharedFolder ).c_str()
                );

            return false;
        }

        // A name that does not fit, or a join that does not, would put the file elsewhere.
        if( ::PathAppendW( path, _sharedFolder ) == FALSE
            || s_platformPath( _path, folder ) == false
            || ::PathAppendW( path, folder ) == FALSE )
        {
            LOGGER_ERROR( m_serviceProvider )("VistaWindowsLayer::createDirectoryUserPicture: %s:%s invalid createDirectory %s"
                , Helper::logPath( _path ).c_str()
                , Helper::logPath( _file ).c_str()
                , Helper::logPath( path ).c_str()
                );

            return false;
        }

        // fileExists comes first so an existing folder is left alone; createDirectory also makes
        // any missing parents under the shared folder.
        if( this->fileExists( path ) == false && this->createDirectory( path ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("VistaWindowsLayer::createDirectoryUserPicture: %s:%s invalid createDirectory %s"
                , Helper::logPath( _path ).c_str()
                , Helper::logPath( _file ).c_str()
                , Helper::logPath( path ).c_str()
                );

            return false;
        }

        // The file name gets the same length check and slash turn as the folder.
        if( s_platformPath( _file, file ) == false || ::PathAppendW( path, file ) == FALSE )
        {
            LOGGER_ERROR( m_serviceProvider )("VistaWindowsLayer::createDirectoryUserPicture: %s:%s invalid createFile %s"
                , Helper::logPath( _path ).c_str()
                , Helper::logPath( _file ).c_str()
                , Helper::logPath( path ).c_str()
                );

            return false;
        }

        // CREATE_ALWAYS replaces any file of that name; others may still read and write it while
        // it is open.
        HANDLE handle = this->createFile( path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, CREATE_ALWAYS );

        if( handle == INVALID_HANDLE_VALUE )
        {
            LOGGER_ERROR( m_serviceProvider )("VistaWindowsLayer::createDirectoryUserPicture: %s:%s invalid createFile %s"
                , Helper::logPath( _path ).c_str()
                , Helper::logPath( _file ).c_str()
                , Helper::logPath( path ).c_str()
                );

            return false;
        }

        DWORD written = 0;
        // The handle is closed before the result is checked, so it is released on either outcome.
        BOOL result = ::WriteFile( handle, _data, _size, &written, nullptr );

        ::CloseHandle( handle );

        // A short write leaves a cut file behind: it fails like any other.
        if( result == FALSE || written != _size )
        {
            LOGGER_ERROR( m_serviceProvider )("VistaWindowsLayer::createDirectoryUserPicture: %s:%s invalid writeFile %s"
                , Helper::logPath( _path ).c_str()
                , Helper::logPath( _file ).c_str()
                , Helper::logPath( path ).c_str()
                );

            return false;
        }

        return true;
    }
}
