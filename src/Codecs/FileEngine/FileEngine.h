#pragma once

#include "Interface/FileServiceInterface.h"

#include "Foundation/ServiceProvider/ServiceBase.h"

#include "Foundation/tessel/keyed_vector.h"

namespace Tavik
{
    // Keeps the file-group factories by type and the mounted groups by name, and hands every
    // file operation to the named group. No group is searched in place of another.
    class FileEngine
        : public ServiceBase<FileServiceInterface>
    {
    public:
        FileEngine();
        ~FileEngine() override;

    public:
        bool initialize() override;
        void finalize() override;

    public:
        void registerFileGroupFactory( const ConstString & _type, const FactoryPtr & _factory ) override;
        void unregisterFileGroupFactory( const ConstString & _type ) override;

    public:
        bool mountFileSystem( const ConstString & _fileGroupName, const ConstString & _path, const ConstString & _type ) override;
        void unmountFileGroup( const ConstString & _fileGroupName ) override;

    public:
        bool hasFileGroup( const ConstString & _fileGroupName, FileGroupInterfacePtr * _fileGroup ) const override;
        FileGroupInterfacePtr getFileGroup( const ConstString & _fileGroupName ) const override;

    public:
        bool existFile( const ConstString & _fileGroupName, const ConstString & _path, FileGroupInterfacePtr * _fileGroup ) const override;

    public:
        InputStreamInterfacePtr openInputFile( const ConstString & _fileGroupName, const ConstString & _path, bool _streaming ) override;
        OutputStreamInterfacePtr openOutputFile( const ConstString & _fileGroupName, const ConstString & _path ) override;
        FileMappedInterfacePtr openMappedFile( const ConstString & _fileGroupName, const ConstString & _path ) override;

    public:
        bool existDirectory( const ConstString & _fileGroupName, const ConstString & _path ) const override;
        bool createDirectory( const ConstString & _fileGroupName, const ConstString & _path ) override;
        bool removeDirectory( const ConstString & _fileGroupName, const ConstString & _path ) override;
        bool removeFile( const ConstString & _fileGroupName, const ConstString & _path ) override;

    protected:
        FileGroupInterfacePtr createFileGroup_( const ConstString & _type );

    protected:
        typedef tessel::keyed_vector<ConstString, FactoryPtr> TFactoryFileGroups;
        TFactoryFileGroups m_factoryFileGroups;

        typedef tessel::keyed_vector<ConstString, FileGroupInterfacePtr> TMapFileSystem;
        // Finding a const string may merge equal holders, so lookups change the keys.
        mutable TMapFileSystem m_fileSystemMap;
    };
}
