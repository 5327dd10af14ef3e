/*
 * Declares the file service. Factories registered by type build file groups, mountFileSystem
 * mounts a group under a name with a path and a type, and each file or directory call then names
 * that group. hasFileGroup and existFile can also hand the group back through a pointer argument.
 * The open calls answer with stream or mapping objects held by intrusive pointer, while the
 * directory and remove calls answer with a bool.
 */
#pragma once

#include "Interface/Kernel/ServiceInterface.h"
#include "Interface/File/FileGroupInterface.h"
#include "Interface/File/InputStreamInterface.h"
#include "Interface/File/OutputStreamInterface.h"

#include "Foundation/tessel/const_string.h"
#include "Foundation/tessel/intrusive_ptr.h"

namespace Tavik
{
    // Only declared here, because this header uses Factory solely through FactoryPtr and so needs
    // no full definition.
    class Factory;

    typedef tessel::intrusive_ptr<Factory> FactoryPtr;

    // The one door to files: a group name and a path relative to that group. The service never
    // touches the platform itself; it hands every call to the mounted group.
    class FileServiceInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "FileService" )

    public:
        virtual bool initialize() = 0;
        virtual void finalize() = 0;

    public:
        virtual void registerFileGroupFactory( const tessel::const_string & _type, const FactoryPtr & _factory ) = 0;
        virtual void unregisterFileGroupFactory( const tessel::const_string & _type ) = 0;

    public:
        virtual bool mountFileSystem( const tessel::const_string & _fileGroupName, const tessel::const_string & _path, const tessel::const_string & _type ) = 0;
        virtual void unmountFileGroup( const tessel::const_string & _fileGroupName ) = 0;

    public:
        // Answers whether the name is mounted, and hands the group itself back through _fileGroup.
        virtual bool hasFileGroup( const tessel::const_string & _fileGroupName, FileGroupInterfacePtr * _fileGroup ) const = 0;
        virtual FileGroupInterfacePtr getFileGroup( const tessel::const_string & _fileGroupName ) const = 0;

    public:
        // Asks the named group for the path, and hands that group back through _fileGroup.
        virtual bool existFile( const tessel::const_string & _fileGroupName, const tessel::const_string & _path, FileGroupInterfacePtr * _fileGroup ) const = 0;

    public:
        // _streaming marks a file that is read bit by bit over a long time, the same flag a file
        // group's create and open calls take.
        virtual InputStreamInterfacePtr openInputFile( const tessel::const_string & _fileGroupName, const tessel::const_string & _path, bool _streaming ) = 0;
        virtual OutputStreamInterfacePtr openOutputFile( const tessel::const_string & _fileGroupName, const tessel::const_string & _path ) = 0;
        virtual FileMappedInterfacePtr openMappedFile( const tessel::const_string & _fileGroupName, const tessel::const_string & _path ) = 0;

    public:
        virtual bool existDirectory( const tessel::const_string & _fileGroupName, const tessel::const_string & _path ) const = 0;
        virtual bool createDirectory( const tessel::const_string & _fileGroupName, const tessel::const_string & _path ) = 0;
        virtual bool removeDirectory( const tessel::const_string & _fileGroupName, const tessel::const_string & _path ) = 0;
        virtual bool removeFile( const tessel::const_string & _fileGroupName, const tessel::const_string & _path ) = 0;
        // Both paths in the one group; a file of the new name is replaced.
        virtual bool moveFile( const tessel::const_string & _fileGroupName, const tessel::const_string & _oldPath, const tessel::const_string & _newPath ) = 0;
    };
}

SERVICE_EXTERN( FileService, Tavik::FileServiceInterface )
