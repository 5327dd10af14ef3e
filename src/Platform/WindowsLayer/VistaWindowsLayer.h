#pragma once

#include "Interface/WindowsLayerInterface.h"

#include "Foundation/ServiceProvider/ServiceBase.h"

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

        bool getCurrentDirectory( WString & _path ) override;
        bool getModuleFileName( HMODULE _module, WCHAR * _path, std::uint32_t _size ) override;
        bool getErrorMessage( std::uint32_t _messageId, WString & _out ) override;

        bool concatenateFilePath( const tessel::const_string & _folder, const tessel::const_string & _path, WCHAR * _out, std::uint32_t _capacity ) override;

        bool cmd( const WString & _command ) override;

        bool createDirectoryUserPicture( const WString & _path, const WString & _file, const void * _data, std::uint32_t _size ) override;
        bool createDirectoryUserMusic( const WString & _path, const WString & _file, const void * _data, std::uint32_t _size ) override;

    protected:
        bool createDirectoryUser_( const WCHAR * _sharedFolder, const WString & _path, const WString & _file, const void * _data, std::uint32_t _size );

    protected:
        std::uint32_t m_windowsType;

        bool m_kernel32Tested;
        bool m_kernel32Available;
    };
}
