/*
 * Declares the Windows platform layer as a service: a class built on ServiceBase over
 * WindowsLayerInterface that overrides the interface's operations for dynamic libraries, files and
 * directories, window classes and windows, window longs, the message loop, message boxes, error
 * text and shell commands. The signatures use Win32 types such as HWND, ATOM, WNDPROC and HANDLE,
 * and most report success as a bool. Paths come either as WCHAR pointers or as WString. Its state
 * is a stored Windows type and two kernel32 flags, kept per instance between calls.
 */
#pragma once

#include "Interface/Platform/WindowsLayerInterface.h"

#include "Kernel/ServiceProvider/ServiceBase.h"

namespace Tavik
{
    class VistaWindowsLayer
        : public ServiceBase<WindowsLayerInterface>
    {
    public:
        VistaWindowsLayer();
        ~VistaWindowsLayer() override;

    public:
        DynamicLibraryInterface * loadDynamicLibrary( const WString & _path ) override;

        std::uint32_t getWindowsType() override;
        bool setProcessDPIAware() override;
        bool isKernel32Available() override;

        bool setCurrentDirectory( const WCHAR * _path ) override;
        bool setModuleCurrentDirectory() override;
        bool createDirectory( const WCHAR * _path ) override;
        bool fileExists( const WCHAR * _path ) override;
        HANDLE createFile( const WCHAR * _path, std::uint32_t _desiredAccess, std::uint32_t _sharedMode, std::uint32_t _creationDisposition ) override;

        ATOM registerClass( WNDPROC _wndProc, std::int32_t _clsExtra, std::int32_t _wndExtra, HINSTANCE _hInstance, std::uint32_t _iconResource, HBRUSH _hbrBackground, const WCHAR * _className ) override;
        bool unregisterClass( const WCHAR * _className, HINSTANCE _hInstance ) override;

        HWND createWindow( const WCHAR * _className, const WCHAR * _windowName, std::uint32_t _style, std::int32_t _x, std::int32_t _y, std::int32_t _width, std::int32_t _height, HWND _hParent, HMENU _hMenu, HINSTANCE _hInstance, void * _param ) override;
        /* Takes the extended style first, then the same parameters in the same order as
           createWindow. */
        HWND createWindowEx( std::uint32_t _exStyle, const WCHAR * _className, const WCHAR * _windowName, std::uint32_t _style, std::int32_t _x, std::int32_t _y, std::int32_t _width, std::int32_t _height, HWND _hParent, HMENU _hMenu, HINSTANCE _hInstance, void * _param ) override;
        bool destroyWindow( HWND _hWnd ) override;

        /* Takes an untyped record and returns an untyped pointer, so the caller must know what the
           record holds. */
        void * getCreationParameter( const void * _record ) override;

        /* These are the 32-bit forms, beside the pointer-sized LONG_PTR pair below; both pairs
           take a window handle and an index. */
        std::int32_t setWindowLong( HWND _hWnd, std::int32_t _index, std::int32_t _newLong ) override;
        std::int32_t getWindowLong( HWND _hWnd, std::int32_t _index ) override;
        LONG_PTR setWindowLongPointer( HWND _hWnd, std::int32_t _index, LONG_PTR _newLong ) override;
        LONG_PTR getWindowLongPointer( HWND _hWnd, std::int32_t _index ) override;

        LRESULT defWindowProc( HWND _hWnd, std::uint32_t _msg, WPARAM _wParam, LPARAM _lParam ) override;

        bool getCurrentDirectory( WString & _path ) override;

        bool peekMessage( MSG * _msg, HWND _hWnd, std::uint32_t _msgFilterMin, std::uint32_t _msgFilterMax, std::uint32_t _removeMsg ) override;
        LRESULT dispatchMessage( const MSG * _msg ) override;

        std::int32_t messageBox( HWND _hWnd, const WCHAR * _text, const WCHAR * _caption, std::uint32_t _type ) override;
        bool getModuleFileName( HMODULE _module, WCHAR * _path, std::uint32_t _size ) override;
        bool getErrorMessage( std::uint32_t _messageId, WString & _out ) override;

        /* Writes into a caller buffer _out of _capacity WCHARs; the folder and path come as tessel
           const strings rather than wide strings. */
        bool concatenateFilePath( const tessel::const_string & _folder, const tessel::const_string & _path, WCHAR * _out, std::uint32_t _capacity ) override;

        /* Takes the whole command as one wide string and reports only success or failure, not the
           command's output. */
        bool cmd( const WString & _command ) override;

        bool createDirectoryUserPicture( const WString & _path, const WString & _file, const void * _data, std::uint32_t _size ) override;
        bool createDirectoryUserMusic( const WString & _path, const WString & _file, const void * _data, std::uint32_t _size ) override;

    protected:
        /* Shared form of the two user-folder methods above: the same parameters with a leading
           shared-folder name. */
        bool createDirectoryUser_( const WCHAR * _sharedFolder, const WString & _path, const WString & _file, const void * _data, std::uint32_t _size );

    protected:
        std::uint32_t m_windowsType;

        bool m_kernel32Tested;
        bool m_kernel32Available;
    };
}
