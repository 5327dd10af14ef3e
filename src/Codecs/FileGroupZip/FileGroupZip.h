#pragma once

#include "Interface/FileGroupInterface.h"
#include "Interface/ThreadServiceInterface.h"
#include "Interface/StreamInterface.h"

#include "Foundation/ConstString.h"
#include "Foundation/Factory/Factorable.h"
#include "Foundation/Factory/FactoryPoolTree.h"
#include "Foundation/tessel/intrusive_splay_node.h"

#include <cstdint>

namespace Tavik
{
    // A read-only view of one zip pak, opened through the application folder's group. Stored
    // and deflated entries only; the pak stream is shared and read under the group's mutex.
    class FileGroupZip
        : public FileGroupInterface
    {
    public:
        FileGroupZip();
        ~FileGroupZip() override;

    public:
        bool initialize( ServiceProviderInterface * _serviceProvider, const ConstString & _path ) override;
        void finalize() override;

    public:
        const ConstString & getPath() const override;

    public:
        bool existFile( const ConstString & _fileName ) override;
        bool removeFile( const ConstString & _fileName ) override;

    public:
        InputStreamInterfacePtr createInputFile( const ConstString & _fileName, bool _streaming ) override;
        bool openInputFile( const ConstString & _fileName, const InputStreamInterfacePtr & _stream, std::uint32_t _offset, std::uint32_t _size, bool _streaming ) override;

    public:
        OutputStreamInterfacePtr createOutputFile() override;
        bool openOutputFile( const ConstString & _fileName, const OutputStreamInterfacePtr & _stream ) override;

    public:
        FileMappedInterfacePtr createMappedFile() override;
        bool openMappedFile( const ConstString & _fileName, const FileMappedInterfacePtr & _stream ) override;

    public:
        bool existDirectory( const ConstString & _folderName ) override;
        bool createDirectory( const ConstString & _folderName ) override;
        bool removeDirectory( const ConstString & _folderName ) override;

    public:
        class FileInfo
            : public Factorable
            , public tessel::intrusive_splay_node<FileInfo>
        {
        public:
            ConstString fileName;
            std::uint32_t seek_pos;
            std::uint32_t file_size;
            std::uint32_t unz_size;
            std::uint32_t compr_method;
        };

    protected:
        bool loadHeader_();
        bool loadEntry_( const ConstString & _fileName, std::uint32_t _localHeaderOffset, std::uint32_t _compressedSize, std::uint32_t _dataLimit, std::uint32_t & _seekPos );

        bool openStored_( const FileInfo * _info, const InputStreamInterfacePtr & _stream, std::uint32_t _offset, std::uint32_t _size );
        bool openDeflated_( const FileInfo * _info, const InputStreamInterfacePtr & _stream );

    protected:
        ServiceProviderInterface * m_serviceProvider;

        ConstString m_path;

        FileGroupInterfacePtr m_zipFileGroup;
        InputStreamInterfacePtr m_zipFile;

        ThreadMutexInterfacePtr m_mutex;

        const FileInfo * findFile_( const ConstString & _fileName ) const;

        typedef FactoryPoolTree<FileInfo, 512> TTreeFileInfo;
        TTreeFileInfo m_files;
    };
}
