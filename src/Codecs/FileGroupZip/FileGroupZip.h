/*
 * Declares a file group that answers name lookups on one pak from an index of FileInfo records
 * kept in m_files and searched by findFile_. loadHeader_ and loadEntry_ are the steps that build
 * that index; loadEntry_ reports a position through _seekPos or refuses the entry by returning
 * false. Opening an input file has two helpers, openStored_ and openDeflated_, and each is handed
 * the record that was found.
 */
#pragma once

#include "Interface/File/FileGroupInterface.h"
#include "Interface/Thread/ThreadServiceInterface.h"
#include "Interface/File/InputStreamInterface.h"
#include "Interface/File/OutputStreamInterface.h"

#include "Foundation/tessel/const_string.h"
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
        bool initialize( ServiceProviderInterface * _serviceProvider, const tessel::const_string & _path ) override;
        void finalize() override;

    public:
        const tessel::const_string & getPath() const override;

    public:
        bool existFile( const tessel::const_string & _fileName ) override;
        bool removeFile( const tessel::const_string & _fileName ) override;
        bool moveFile( const tessel::const_string & _oldPath, const tessel::const_string & _newPath ) override;

    public:
        InputStreamInterfacePtr createInputFile( const tessel::const_string & _fileName, bool _streaming ) override;
        bool openInputFile( const tessel::const_string & _fileName, const InputStreamInterfacePtr & _stream, std::uint32_t _offset, std::uint32_t _size, bool _streaming ) override;

    public:
        OutputStreamInterfacePtr createOutputFile() override;
        bool openOutputFile( const tessel::const_string & _fileName, const OutputStreamInterfacePtr & _stream ) override;

    public:
        FileMappedInterfacePtr createMappedFile() override;
        bool openMappedFile( const tessel::const_string & _fileName, const FileMappedInterfacePtr & _stream ) override;

    public:
        bool existDirectory( const tessel::const_string & _folderName ) override;
        bool createDirectory( const tessel::const_string & _folderName ) override;
        bool removeDirectory( const tessel::const_string & _folderName ) override;

    public:
        // One index record per pak entry. It derives from the splay node type, so each record is
        // its own node in m_files and needs no separate node allocation.
        class FileInfo
            : public Factorable
            , public tessel::intrusive_splay_node<FileInfo>
        {
        public:
            // The entry's name inside the pak, and the key that findFile_ compares against.
            tessel::const_string fileName;
            std::uint32_t seek_pos;
            std::uint32_t file_size;
            std::uint32_t unz_size;
            std::uint32_t compr_method;
        };

    protected:
        bool loadHeader_();
        // Takes the local header offset and compressed size from a directory entry, plus
        // _dataLimit. It writes the resulting position to _seekPos, and returning false rejects
        // the entry.
        bool loadEntry_( const tessel::const_string & _fileName, std::uint32_t _localHeaderOffset, std::uint32_t _compressedSize, std::uint32_t _dataLimit, std::uint32_t & _seekPos );

        // Only the stored path receives the caller's _offset and _size. openDeflated_ is given
        // neither.
        bool openStored_( const FileInfo * _info, const InputStreamInterfacePtr & _stream, std::uint32_t _offset, std::uint32_t _size );
        bool openDeflated_( const FileInfo * _info, const InputStreamInterfacePtr & _stream );

    protected:
        ServiceProviderInterface * m_serviceProvider;

        tessel::const_string m_path;

        // The group that the pak file itself is opened through. It is held so that m_zipFile can
        // be opened from it.
        FileGroupInterfacePtr m_zipFileGroup;
        // The single pak stream. The stored and deflated paths both read from it.
        InputStreamInterfacePtr m_zipFile;

        ThreadMutexInterfacePtr m_mutex;

        // A const lookup: it hands back a pointer into m_files and does not change the tree.
        const FileInfo * findFile_( const tessel::const_string & _fileName ) const;

        // A pool-backed tree of FileInfo records keyed by name.
        typedef FactoryPoolTree<FileInfo, 512> TTreeFileInfo;
        TTreeFileInfo m_files;
    };
}
