/*
 * Implements the file service. File-group factories are registered by type name; mountFileSystem
 * uses one to build a group, initialises it with a path and stores it under a group name, and
 * every later file or directory call looks the group up by that name and forwards to it. A group
 * is stored only after its initialize succeeds, and unmount finalises it before removal. Failed
 * lookups log and return null or false, except in existFile, existDirectory and hasFileGroup,
 * which return false silently.
 */
#include "Codecs/FileEngine/FileEngine.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"

// Registers FileEngine as the class created for the FileService service behind
// FileServiceInterface.
SERVICE_FACTORY( FileService, Tavik::FileServiceInterface, Tavik::FileEngine )

namespace Tavik
{
    FileEngine::FileEngine()
    {
    }

    FileEngine::~FileEngine()
    {
    }

    bool FileEngine::initialize()
    {
        return true;
    }

    void FileEngine::finalize()
    {
    }

    void FileEngine::registerFileGroupFactory( const tessel::const_string & _type, const FactoryPtr & _factory )
    {
        // No check for an existing type is made here; the keyed vector's handling of a repeated
        // key decides which factory stays.
        m_factoryFileGroups.insert( _type, _factory );
    }

    void FileEngine::unregisterFileGroupFactory( const tessel::const_string & _type )
    {
        // Groups already mounted from this type stay mounted; only new mounts of it fail.
        if( m_factoryFileGroups.erase( _type ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("FileEngine::unregisterFileGroupFactory: not registry factory '%s'"
                , _type.c_str()
                );
        }
    }

    bool FileEngine::mountFileSystem( const tessel::const_string & _fileGroupName, const tessel::const_string & _path, const tessel::const_string & _type )
    {
        LOGGER_INFO( m_serviceProvider )("FileEngine:mountFileSystem _fileGroupName '%s' _path '%s' _type '%s'"
            , _fileGroupName.c_str()
            , _path.c_str()
            , _type.c_str()
            );

        // A name already mounted is refused and the existing group is kept unchanged.
        if( m_fileSystemMap.find( _fileGroupName ) != nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("FileEngine::mountFileSystem FileSystem with name '%s' is already mount\n"
                "Remount would be performed"
                , _fileGroupName.c_str()
                );

            return false;
        }

        // An unknown type and a factory that makes nothing both arrive here as null, already
        // logged by createFileGroup_.
        FileGroupInterfacePtr fileGroup = this->createFileGroup_( _type );

        if( fileGroup == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("FileEngine::mountFileSystem can't create fileGroup '%s' type '%s' for object '%s'"
                , _fileGroupName.c_str()
                , _type.c_str()
                , _path.c_str()
                );

            return false;
        }

        if( fileGroup->initialize( m_serviceProvider, _path ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("FileEngine::mountFileSystem can't initialize FileSystem '%s' for object '%s'"
                , _fileGroupName.c_str()
                , _path.c_str()
                );

            return false;
        }

        // Inserted last, so a group whose initialize failed is never reachable by name.
        m_fileSystemMap.insert( _fileGroupName, fileGroup );

        return true;
    }

    void FileEngine::unmountFileGroup( const tessel::const_string & _fileGroupName )
    {
        const FileGroupInterfacePtr * fileGroup = m_fileSystemMap.find( _fileGroupName );

        if( fileGroup == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("FileEngine::unmountFileGroup '%s' not mount"
                , _fileGroupName.c_str()
                );

            return;
        }

        (*fileGroup)->finalize();

        m_fileSystemMap.erase( _fileGroupName );
    }

    bool FileEngine::hasFileGroup( const tessel::const_string & _fileGroupName, FileGroupInterfacePtr * _fileGroup ) const
    {
        const FileGroupInterfacePtr * fileGroup = m_fileSystemMap.find( _fileGroupName );

        // The out pointer is optional; when given it is always written, with null when the name is
        // not mounted.
        if( _fileGroup != nullptr )
        {
            *_fileGroup = fileGroup != nullptr ? *fileGroup : nullptr;
        }

        return fileGroup != nullptr;
    }

    FileGroupInterfacePtr FileEngine::getFileGroup( const tessel::const_string & _fileGroupName ) const
    {
        const FileGroupInterfacePtr * fileGroup = m_fileSystemMap.find( _fileGroupName );

        if( fileGroup == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("FileEngine::getFileGroup '%s' not mount"
                , _fileGroupName.c_str()
                );

            return nullptr;
        }

        return *fileGroup;
    }

    bool FileEngine::existFile( const tessel::const_string & _fileGroupName, const tessel::const_string & _path, FileGroupInterfacePtr * _fileGroup ) const
    {
        const FileGroupInterfacePtr * fileGroup = m_fileSystemMap.find( _fileGroupName );

        if( fileGroup == nullptr )
        {
            // Unlike getFileGroup, an unknown group is not logged here, so this can be used as a
            // quiet probe.
            return false;
        }

        if( (*fileGroup)->existFile( _path ) == false )
        {
            return false;
        }

        // The out group is written only on success; on false the caller's value is left as it was.
        if( _fileGroup != nullptr )
        {
            *_fileGroup = *fileGroup;
        }

        return true;
    }

    InputStreamInterfacePtr FileEngine::openInputFile( const tessel::const_string & _fileGroupName, const tessel::const_string & _path, bool _streaming )
    {
        FileGroupInterfacePtr group = this->getFileGroup( _fileGroupName );

        if( group == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("FileEngine::openInputFile can't get group '%s'"
                , _fileGroupName.c_str()
                );

            return nullptr;
        }

        // The group makes the stream object itself, then fills it for the path below.
        InputStreamInterfacePtr file = group->createInputFile( _path, _streaming );

        if( file == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("FileEngine::openInputFile can't create input file '%s'"
                , _fileGroupName.c_str()
                );

            return nullptr;
        }

        // Offset 0 and size 0 ask for the whole file; FileGroupZip reads a size of 0 as the entire
        // entry.
        if( group->openInputFile( _path, file, 0, 0, _streaming ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("FileEngine::openInputFile can't open input file '%s' '%s'"
                , _fileGroupName.c_str()
                , _path.c_str()
                );

            return nullptr;
        }

        return file;
    }

    OutputStreamInterfacePtr FileEngine::openOutputFile( const tessel::const_string & _fileGroupName, const tessel::const_string & _path )
    {
        FileGroupInterfacePtr group = this->getFileGroup( _fileGroupName );

        if( group == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("FileEngine::openOutputFile can't get group '%s'"
                , _fileGroupName.c_str()
                );

            return nullptr;
        }

        // Same create-then-open order as input files; a group that cannot write returns null here
        // and the call fails.
        OutputStreamInterfacePtr file = group->createOutputFile();

        if( file == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("FileEngine::openOutputFile can't create output file '%s'"
                , _fileGroupName.c_str()
                );

            return nullptr;
        }

        if( group->openOutputFile( _path, file ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("FileEngine::openOutputFile can't open output file '%s' '%s'"
                , _fileGroupName.c_str()
                , _path.c_str()
                );

            return nullptr;
        }

        return file;
    }

    FileMappedInterfacePtr FileEngine::openMappedFile( const tessel::const_string & _fileGroupName, const tessel::const_string & _path )
    {
        FileGroupInterfacePtr group = this->getFileGroup( _fileGroupName );

        if( group == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("FileEngine::openMappedFile can't get group '%s'"
                , _fileGroupName.c_str()
                );

            return nullptr;
        }

        // A group without mapped-file support returns null here and the call fails after logging.
        FileMappedInterfacePtr file = group->createMappedFile();

        if( file == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("FileEngine::openMappedFile can't create output file '%s'"
                , _path.c_str()
                );

            return nullptr;
        }

        if( group->openMappedFile( _path, file ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("FileEngine::openMappedFile can't open output file '%s'"
                , _path.c_str()
                );

            return nullptr;
        }

        return file;
    }

    bool FileEngine::existDirectory( const tessel::const_string & _fileGroupName, const tessel::const_string & _path ) const
    {
        const FileGroupInterfacePtr * fileGroup = m_fileSystemMap.find( _fileGroupName );

        // Like existFile, an unknown group gives a silent false rather than an error.
        if( fileGroup == nullptr )
        {
            return false;
        }

        return (*fileGroup)->existDirectory( _path );
    }

    bool FileEngine::createDirectory( const tessel::const_string & _fileGroupName, const tessel::const_string & _path )
    {
        FileGroupInterfacePtr group = this->getFileGroup( _fileGroupName );

        if( group == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("FileEngine::createDirectory '%s' not mount"
                , _fileGroupName.c_str()
                );

            return false;
        }

        // These directory and file operations forward unchanged once the group is found; the
        // group's own answer is returned.
        return group->createDirectory( _path );
    }

    bool FileEngine::removeDirectory( const tessel::const_string & _fileGroupName, const tessel::const_string & _path )
    {
        FileGroupInterfacePtr group = this->getFileGroup( _fileGroupName );

        if( group == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("FileEngine::removeDirectory '%s' not mount"
                , _fileGroupName.c_str()
                );

            return false;
        }

        return group->removeDirectory( _path );
    }

    bool FileEngine::removeFile( const tessel::const_string & _fileGroupName, const tessel::const_string & _path )
    {
        FileGroupInterfacePtr group = this->getFileGroup( _fileGroupName );

        if( group == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("FileEngine::removeFile '%s' not mount"
                , _fileGroupName.c_str()
                );

            return false;
        }

        return group->removeFile( _path );
    }

    bool FileEngine::moveFile( const tessel::const_string & _fileGroupName, const tessel::const_string & _oldPath, const tessel::const_string & _newPath )
    {
        FileGroupInterfacePtr group = this->getFileGroup( _fileGroupName );

        if( group == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("FileEngine::moveFile '%s' not mount"
                , _fileGroupName.c_str()
                );

            return false;
        }

        return group->moveFile( _oldPath, _newPath );
    }

    FileGroupInterfacePtr FileEngine::createFileGroup_( const tessel::const_string & _type )
    {
        const FactoryPtr * factory = m_factoryFileGroups.find( _type );

        if( factory == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("FileEngine::createFileGroup: not registry factory '%s'"
                , _type.c_str()
                );

            return nullptr;
        }

        // The factory's object is cast to FileGroupInterface and wrapped in the returned pointer;
        // nothing is initialised here, which mountFileSystem does next.
        FileGroupInterface * fileGroup = static_cast<FileGroupInterface *>((*factory)->createObject());

        if( fileGroup == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("FileEngine::createFileGroup: invalid create file group '%s'"
                , _type.c_str()
                );

            return nullptr;
        }

        return fileGroup;
    }
}
