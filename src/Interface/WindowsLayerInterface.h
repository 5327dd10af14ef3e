#pragma once

#include "Interface/ServiceInterface.h"

#include "Foundation/String.h"
#include "Foundation/tessel/const_string.h"
#include "Host/Types.h"

#include <cstdint>

namespace Tavik
{
    class DynamicLibraryInterface;

    // The thin service over the platform calls the rest of the program needs: libraries, the
    // system's version, files and folders, the current folder, error texts and shell commands.
    // File and folder operations turn '/' into '\\' before the platform sees a path.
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

        // The folder followed by '/'.
        virtual bool getCurrentDirectory( WString & _path ) = 0;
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
