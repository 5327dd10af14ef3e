#pragma once

#include "Interface/Kernel/ServiceInterface.h"

#include "Foundation/String.h"
#include "Foundation/tessel/const_string.h"
#include "Host/HandleTypes.h"

#include <cstdint>

namespace Tavik
{
    class DynamicLibraryInterface;

    // The thin service over the platform calls the rest of the program needs: libraries, the
    // system's version, files and folders, window classes, windows and messages, the current
    // folder, error texts and shell commands. File and folder operations turn '/' into '\\'
    // before the platform sees a path.
    class WindowsLayerInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "WindowsLayerService" )

    public:
        // The caller owns the library and ends it with destroy; null when it cannot be loaded.
        virtual DynamicLibraryInterface * loadDynamicLibrary( const WString & _path ) = 0;

        // 0 an NT system up to major version 5 (asked again each time), 1 the query failed,
        // 2 the 9x family, 3 major version 6 or later.
        virtual std::uint32_t getWindowsType() = 0;
        virtual bool setProcessDPIAware() = 0;
        virtual bool isKernel32Available() = 0;

        virtual bool setCurrentDirectory( const WCHAR * _path ) = 0;
        virtual bool setModuleCurrentDirectory() = 0;

        // Creates the folder and every missing folder above it.
        virtual bool createDirectory( const WCHAR * _path ) = 0;

        // Files and folders alike; an empty path or one that ends in ':' counts as existing.
        virtual bool fileExists( const WCHAR * _path ) = 0;

        virtual HANDLE createFile( const WCHAR * _path, std::uint32_t _desiredAccess, std::uint32_t _sharedMode, std::uint32_t _creationDisposition ) = 0;

        // A class with the styles CS_OWNDC | CS_HREDRAW | CS_VREDRAW, the program's icon of that
        // resource number and the system's arrow cursor; 0 on failure.
        virtual ATOM registerClass( WNDPROC _wndProc, std::int32_t _clsExtra, std::int32_t _wndExtra, HINSTANCE _hInstance, std::uint32_t _iconResource, HBRUSH _hbrBackground, const WCHAR * _className ) = 0;
        virtual bool unregisterClass( const WCHAR * _className, HINSTANCE _hInstance ) = 0;

        virtual HWND createWindow( const WCHAR * _className, const WCHAR * _windowName, std::uint32_t _style, std::int32_t _x, std::int32_t _y, std::int32_t _width, std::int32_t _height, HWND _hParent, HMENU _hMenu, HINSTANCE _hInstance, void * _param ) = 0;
        virtual HWND createWindowEx( std::uint32_t _exStyle, const WCHAR * _className, const WCHAR * _windowName, std::uint32_t _style, std::int32_t _x, std::int32_t _y, std::int32_t _width, std::int32_t _height, HWND _hParent, HMENU _hMenu, HINSTANCE _hInstance, void * _param ) = 0;

        // Minimises the window, then destroys it.
        virtual bool destroyWindow( HWND _hWnd ) = 0;

        // The creation parameter of the record that comes with WM_CREATE.
        virtual void * getCreationParameter( const void * _record ) = 0;

        // The 32-bit window longs (styles and the like).
        virtual std::int32_t setWindowLong( HWND _hWnd, std::int32_t _index, std::int32_t _newLong ) = 0;
        virtual std::int32_t getWindowLong( HWND _hWnd, std::int32_t _index ) = 0;

        // The pointer-sized ones: the user data keeps a whole pointer.
        virtual LONG_PTR setWindowLongPointer( HWND _hWnd, std::int32_t _index, LONG_PTR _newLong ) = 0;
        virtual LONG_PTR getWindowLongPointer( HWND _hWnd, std::int32_t _index ) = 0;

        virtual LRESULT defWindowProc( HWND _hWnd, std::uint32_t _msg, WPARAM _wParam, LPARAM _lParam ) = 0;

        // The folder followed by '/'.
        virtual bool getCurrentDirectory( WString & _path ) = 0;

        // True when a message was taken.
        virtual bool peekMessage( MSG * _msg, HWND _hWnd, std::uint32_t _msgFilterMin, std::uint32_t _msgFilterMax, std::uint32_t _removeMsg ) = 0;
        virtual LRESULT dispatchMessage( const MSG * _msg ) = 0;

        virtual std::int32_t messageBox( HWND _hWnd, const WCHAR * _text, const WCHAR * _caption, std::uint32_t _type ) = 0;

        virtual bool getModuleFileName( HMODULE _module, WCHAR * _path, std::uint32_t _size ) = 0;

        // The system's text of the code, with its trailing line break.
        virtual bool getErrorMessage( std::uint32_t _messageId, WString & _out ) = 0;

        // Joins the two texts byte for byte (at most MAX_PATH - 1 bytes), as UTF-16 into _out of
        // _capacity characters, with every '/' turned into '\\'.
        virtual bool concatenateFilePath( const tessel::const_string & _folder, const tessel::const_string & _path, WCHAR * _out, std::uint32_t _capacity ) = 0;

        virtual bool cmd( const WString & _command ) = 0;

        // Writes a file into a folder of the shared pictures or music folder.
        virtual bool createDirectoryUserPicture( const WString & _path, const WString & _file, const void * _data, std::uint32_t _size ) = 0;
        virtual bool createDirectoryUserMusic( const WString & _path, const WString & _file, const void * _data, std::uint32_t _size ) = 0;
    };
}

SERVICE_EXTERN( WindowsLayerService, Tavik::WindowsLayerInterface )
