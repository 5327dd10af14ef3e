/*
 * Declares the file service with ConstString names. Factories registered by type build file
 * groups, mountFileSystem mounts a group under a name, and the file and directory calls each name
 * their group. The open calls answer with stream or mapping objects held by intrusive pointer,
 * while the remove and directory calls answer with a bool.
 */
#pragma once

#include "Interface/ServiceInterface.h"
#include "Interface/FileGroupInterface.h"
#include "Interface/StreamInterface.h"

#include "Foundation/ConstString.h"
#include "Foundation/Factory/Factory.h"

namespace Tavik
{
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
        virtual void registerFileGroupFactory( const ConstString & _type, const FactoryPtr & _factory ) = 0;
        virtual void unregisterFileGroupFactory( const ConstString & _type ) = 0;

    public:
        // Mounts a group of _type found at _path, under the name that the other calls use.
        virtual bool mountFileSystem( const ConstString & _fileGroupName, const ConstString & _path, const ConstString & _type ) = 0;
        virtual void unmountFileGroup( const ConstString & _fileGroupName ) = 0;

    public:
        // Answers whether the name is mounted, and hands the group itself back through _fileGroup.
        virtual bool hasFileGroup( const ConstString & _fileGroupName, FileGroupInterfacePtr * _fileGroup ) const = 0;
        virtual FileGroupInterfacePtr getFileGroup( const ConstString & _fileGroupName ) const = 0;

    public:
        // Asks the named group for the path, and hands that group back through _fileGroup.
        virtual bool existFile( const ConstString & _fileGroupName, const ConstString & _path, FileGroupInterfacePtr * _fileGroup ) const = 0;

    public:
        // _streaming asks for a stream meant to be read bit by bit over a long time.
        virtual InputStreamInterfacePtr openInputFile( const ConstString & _fileGroupName, const ConstString & _path, bool _streaming ) = 0;
        virtual OutputStreamInterfacePtr openOutputFile( const ConstString & _fileGroupName, const ConstString & _path ) = 0;
        virtual FileMappedInterfacePtr openMappedFile( const ConstString & _fileGroupName, const ConstString & _path ) = 0;

    public:
        virtual bool existDirectory( const ConstString & _fileGroupName, const ConstString & _path ) const = 0;
        virtual bool createDirectory( const ConstString & _fileGroupName, const ConstString & _path ) = 0;
        virtual bool removeDirectory( const ConstString & _fileGroupName, const ConstString & _path ) = 0;
        virtual bool removeFile( const ConstString & _fileGroupName, const ConstString & _path ) = 0;
    };
}

SERVICE_EXTERN( FileService, Tavik::FileServiceInterface )
