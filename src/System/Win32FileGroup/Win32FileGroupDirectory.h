/*
 * Declares the "dir" file group. It keeps a provider pointer and a folder, both set by initialize.
 * It also keeps three pool stores from which the create methods draw input streams, output streams
 * and mapped files, which are opened later against that folder.
 */
#pragma once

#include "Interface/File/FileGroupInterface.h"

#include "System/Win32FileGroup/Win32FileInputStream.h"
#include "System/Win32FileGroup/Win32FileMapped.h"
#include "System/Win32FileGroup/Win32FileOutputStream.h"

#include "Foundation/Factory/FactoryPoolStore.h"

namespace Tavik
{
    // One mounted folder: the file-group type "dir". Relative paths are appended to the folder
    // byte for byte, so the folder ends with a separator or is empty.
    class Win32FileGroupDirectory
        : public FileGroupInterface
    {
    public:
        // The constructor leaves the provider null, so initialize must come before any other call.
        Win32FileGroupDirectory();
        ~Win32FileGroupDirectory() override;

    public:
        bool initialize( ServiceProviderInterface * _serviceProvider, const tessel::const_string & _folder ) override;
        void finalize() override;

        const tessel::const_string & getPath() const override;

        bool existFile( const tessel::const_string & _path ) override;
        bool removeFile( const tessel::const_string & _path ) override;
        bool moveFile( const tessel::const_string & _oldPath, const tessel::const_string & _newPath ) override;

        InputStreamInterfacePtr createInputFile( const tessel::const_string & _path, bool _streaming ) override;
        bool openInputFile( const tessel::const_string & _path, const InputStreamInterfacePtr & _stream, std::uint32_t _offset, std::uint32_t _size, bool _streaming ) override;

        OutputStreamInterfacePtr createOutputFile() override;
        bool openOutputFile( const tessel::const_string & _path, const OutputStreamInterfacePtr & _stream ) override;

        FileMappedInterfacePtr createMappedFile() override;
        bool openMappedFile( const tessel::const_string & _path, const FileMappedInterfacePtr & _stream ) override;

        bool existDirectory( const tessel::const_string & _path ) override;
        bool createDirectory( const tessel::const_string & _path ) override;
        bool removeDirectory( const tessel::const_string & _path ) override;

    protected:
        // The buffer is modified in place and must hold two characters past the path's terminator
        // position.
        int removeWithShell_( WCHAR * _filePath );

    protected:
        // This is not owned; every stream and mapped file made here receives the same pointer.
        ServiceProviderInterface * m_serviceProvider;

        // This is joined with each relative path before any disk access; getPath returns it as
        // stored.
        tessel::const_string m_folder;

        // Released in reverse order: mapped files, output streams, input streams.
        FactoryPoolStore<Win32FileInputStream, 8> m_inputStreams;
        FactoryPoolStore<Win32FileOutputStream, 4> m_outputStreams;
        FactoryPoolStore<Win32FileMapped, 4> m_mappedFiles;
    };
}
