/*
 * Declares the engine behind FileServiceInterface on ServiceBase: factory registration, mounting,
 * group lookup, stream opening and directory operations, each taking the group name first. Both
 * tables are keyed vectors of const strings.
 */
#pragma once

#include "Interface/File/FileServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Foundation/Factory/Factory.h"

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
        // initialize does nothing and always succeeds; finalize leaves registered factories and
        // mounted groups in place.
        bool initialize() override;
        void finalize() override;

    public:
        void registerFileGroupFactory( const tessel::const_string & _type, const FactoryPtr & _factory ) override;
        void unregisterFileGroupFactory( const tessel::const_string & _type ) override;

    public:
        bool mountFileSystem( const tessel::const_string & _fileGroupName, const tessel::const_string & _path, const tessel::const_string & _type ) override;
        void unmountFileGroup( const tessel::const_string & _fileGroupName ) override;

    public:
        // _fileGroup may be null; when given it receives the group or null.
        bool hasFileGroup( const tessel::const_string & _fileGroupName, FileGroupInterfacePtr * _fileGroup ) const override;
        FileGroupInterfacePtr getFileGroup( const tessel::const_string & _fileGroupName ) const override;

    public:
        // _fileGroup may be null; it is written only when the file exists.
        bool existFile( const tessel::const_string & _fileGroupName, const tessel::const_string & _path, FileGroupInterfacePtr * _fileGroup ) const override;

    public:
        // _streaming is passed on both when the group creates the stream and when it opens it.
        InputStreamInterfacePtr openInputFile( const tessel::const_string & _fileGroupName, const tessel::const_string & _path, bool _streaming ) override;
        OutputStreamInterfacePtr openOutputFile( const tessel::const_string & _fileGroupName, const tessel::const_string & _path ) override;
        FileMappedInterfacePtr openMappedFile( const tessel::const_string & _fileGroupName, const tessel::const_string & _path ) override;

    public:
        bool existDirectory( const tessel::const_string & _fileGroupName, const tessel::const_string & _path ) const override;
        bool createDirectory( const tessel::const_string & _fileGroupName, const tessel::const_string & _path ) override;
        bool removeDirectory( const tessel::const_string & _fileGroupName, const tessel::const_string & _path ) override;
        bool removeFile( const tessel::const_string & _fileGroupName, const tessel::const_string & _path ) override;
        bool moveFile( const tessel::const_string & _fileGroupName, const tessel::const_string & _oldPath, const tessel::const_string & _newPath ) override;

    protected:
        // Returns null after logging when the type has no factory or the factory yields no object.
        FileGroupInterfacePtr createFileGroup_( const tessel::const_string & _type );

    protected:
        typedef tessel::keyed_vector<tessel::const_string, FactoryPtr> TFactoryFileGroups;
        // Type name to factory, filled by registerFileGroupFactory and read only by
        // createFileGroup_.
        TFactoryFileGroups m_factoryFileGroups;

        // Group name to mounted group, added to only after a successful initialize and removed
        // after finalize.
        typedef tessel::keyed_vector<tessel::const_string, FileGroupInterfacePtr> TMapFileSystem;
        // Finding a const string may merge equal holders, so lookups change the keys.
        mutable TMapFileSystem m_fileSystemMap;
    };
}
