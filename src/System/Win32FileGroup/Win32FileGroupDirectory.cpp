/*
 * Implements a file group over one folder on disk. Each operation joins the folder and a relative
 * path into a fixed-size wide-character buffer through the Helper path functions. Existence checks
 * and folder creation then go to the WindowsLayerInterface service, deletes go through the shell's
 * file operation, and moves go through MoveFileExW. Streams and mapped files are made in two
 * steps: a create call takes an object from a pool and binds the service provider, and a later
 * open call points it at the folder and path. initialize must run first, because it sets the
 * provider and folder that every other method reads.
 */
#include "System/Win32FileGroup/Win32FileGroupDirectory.h"
#include "System/Win32FileGroup/Win32FilePath.h"

#include "Interface/Platform/WindowsLayerInterface.h"

#include "Kernel/Log/LogText.h"
#include "Kernel/Log/Logger.h"

#include "Host/Files/FileApi.h"
#include "Host/Kernel/ErrorHandlingApi.h"
#include "Host/Shell/ShellApi.h"

namespace Tavik
{
    Win32FileGroupDirectory::Win32FileGroupDirectory()
        : m_serviceProvider( nullptr )
    {
    }

    Win32FileGroupDirectory::~Win32FileGroupDirectory()
    {
    }

    bool Win32FileGroupDirectory::initialize( ServiceProviderInterface * _serviceProvider, const tessel::const_string & _folder )
    {
        // initialize cannot fail; the folder is kept as given and is not checked here.
        m_serviceProvider = _serviceProvider;
        m_folder = _folder;

        return true;
    }

    void Win32FileGroupDirectory::finalize()
    {
    }

    const tessel::const_string & Win32FileGroupDirectory::getPath() const
    {
        return m_folder;
    }

    bool Win32FileGroupDirectory::existFile( const tessel::const_string & _path )
    {
        WCHAR filePath[MAX_PATH];
        // When the join fails, the file is reported as absent, and the caller sees no separate
        // error.
        if( Helper::concatenateFileGroupPath( m_serviceProvider, "Win32FileSystem::existFile", m_folder, _path, filePath ) == false )
        {
            return false;
        }

        return Helper::getService<WindowsLayerInterface>( m_serviceProvider )->fileExists( filePath );
    }

    bool Win32FileGroupDirectory::existDirectory( const tessel::const_string & _path )
    {
        WCHAR filePath[MAX_PATH];
        if( Helper::concatenateFileGroupPath( m_serviceProvider, "Win32FileSystem::existFolder", m_folder, _path, filePath ) == false )
        {
            return false;
        }

        // This uses the same fileExists check as existFile, so nothing here tells a folder from a
        // file of the same name.
        return Helper::getService<WindowsLayerInterface>( m_serviceProvider )->fileExists( filePath );
    }

    bool Win32FileGroupDirectory::createDirectory( const tessel::const_string & _path )
    {
        WCHAR filePath[MAX_PATH];
        // The write-path join is used for every call that changes the disk: create, remove and
        // move.
        if( Helper::concatenateFileGroupWritePath( m_serviceProvider, "Win32FileSystem::createFolder", m_folder, _path, true, filePath ) == false )
        {
            return false;
        }

        return Helper::getService<WindowsLayerInterface>( m_serviceProvider )->createDirectory( filePath );
    }

    int Win32FileGroupDirectory::removeWithShell_( WCHAR * _filePath )
    {
        // The shell takes a list of names ended by an empty name.
        size_t length = std::char_traits<char16_t>::length( _filePath );
        // This writes one character past the terminator, so the buffer must hold length + 2
        // characters; for a 10-character path the second zero lands at index 11. That is why the
        // callers declare MAX_PATH + 1.
        _filePath[length + 1] = 0;

        SHFILEOPSTRUCTW operation = {};
        operation.wFunc = FO_DELETE;
        operation.pFrom = _filePath;
        // Without FOF_ALLOWUNDO the shell deletes the items outright, with no prompt, progress
        // window or error dialog; it returns 0 on success and an error code otherwise.
        operation.fFlags = FOF_NOERRORUI | FOF_NOCONFIRMATION | FOF_SILENT;

        return ::SHFileOperationW( &operation );
    }

    bool Win32FileGroupDirectory::removeFile( const tessel::const_string & _path )
    {
        WCHAR filePath[MAX_PATH + 1];
        // The extra character leaves room for the second terminator that removeWithShell_ appends.
        if( Helper::concatenateFileGroupWritePath( m_serviceProvider, "Win32FileSystem::deleteFile", m_folder, _path, false, filePath ) == false )
        {
            return false;
        }

        int result = this->removeWithShell_( filePath );

        // Any non-zero shell code is a failure; it is logged with the folder and the relative path
        // rather than the joined one.
        if( result != 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("Win32FileSystem::deleteFile %s:%s error %d"
                , m_folder.c_str()
                , _path.c_str()
                , result
                );

            return false;
        }

        return true;
    }

    bool Win32FileGroupDirectory::moveFile( const tessel::const_string & _oldPath, const tessel::const_string & _newPath )
    {
        WCHAR oldPath[MAX_PATH];
        if( Helper::concatenateFileGroupWritePath( m_serviceProvider, "Win32FileSystem::moveFile", m_folder, _oldPath, false, oldPath ) == false )
        {
            return false;
        }

        WCHAR newPath[MAX_PATH];
        // Both paths are joined to the same folder, so a move never leaves this group.
        if( Helper::concatenateFileGroupWritePath( m_serviceProvider, "Win32FileSystem::moveFile", m_folder, _newPath, false, newPath ) == false )
        {
            return false;
        }

        // An existing target is replaced, and the call returns only once the move has been written
        // through to disk.
        if( ::MoveFileExW( oldPath, newPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH ) == FALSE )
        {
            LOGGER_ERROR( m_serviceProvider )("Win32FileSystem::moveFile %s:%s to %s error %u"
                , m_folder.c_str()
                , _oldPath.c_str()
                , _newPath.c_str()
                , static_cast<unsigned int>(::GetLastError())
                );

            return false;
        }

        return true;
    }

    bool Win32FileGroupDirectory::removeDirectory( const tessel::const_string & _path )
    {
        // Scripts pass names through: an empty or "." name would remove the mounted folder, or
        // everything in it.
        if( Helper::isFileGroupFolderItself( _path ) == true )
        {
            LOGGER_ERROR( m_serviceProvider )("Win32FileSystem::deleteFolder path '%s':'%s' names no folder inside the group"
                , m_folder.c_str()
                , _path.c_str()
                );

            return false;
        }

        // One extra character again, for the shell's double terminator; the shell delete removes
        // the folder together with everything inside it.
        WCHAR filePath[MAX_PATH + 1];
        if( Helper::concatenateFileGroupWritePath( m_serviceProvider, "Win32FileSystem::deleteFolder", m_folder, _path, false, filePath ) == false )
        {
            return false;
        }

        int result = this->removeWithShell_( filePath );

        if( result != 0 )
        {
            // Unlike removeFile, this logs the full joined path.
            LOGGER_ERROR( m_serviceProvider )("Win32FileSystem::deleteFolder %s error %d"
                , Helper::logPath( filePath ).c_str()
                , result
                );

            return false;
        }

        return true;
    }

    InputStreamInterfacePtr Win32FileGroupDirectory::createInputFile( const tessel::const_string & _path, bool _streaming )
    {
        (void)_path;
        (void)_streaming;

        // The path and mode are ignored: the stream is left unopened until openInputFile is called
        // on it.
        Win32FileInputStream * stream = m_inputStreams.createObject();

        // The provider is bound before the stream is handed out, so its open and its logging can
        // reach services.
        stream->setServiceProvider( m_serviceProvider );

        return InputStreamInterfacePtr( stream );
    }

    bool Win32FileGroupDirectory::openInputFile( const tessel::const_string & _path, const InputStreamInterfacePtr & _stream, std::uint32_t _offset, std::uint32_t _size, bool _streaming )
    {
        (void)_streaming;

        // Only a file stream can be opened on a file: another kind counts as none.
        FileInputStreamInterface * stream = dynamic_cast<FileInputStreamInterface *>(_stream.get());

        if( stream == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Win32FileGroupDirectory::openInputFile failed _stream == NULL");

            return false;
        }

        // The offset and size pass through unchanged; the stream joins the folder and path itself
        // and checks the range.
        if( stream->open( m_folder, _path, _offset, _size ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Win32FileGroupDirectory::openInputFile failed open file '%s':'%s'"
                , m_folder.c_str()
                , _path.c_str()
                );

            return false;
        }

        return true;
    }

    OutputStreamInterfacePtr Win32FileGroupDirectory::createOutputFile()
    {
        Win32FileOutputStream * stream = m_outputStreams.createObject();

        stream->setServiceProvider( m_serviceProvider );

        return OutputStreamInterfacePtr( stream );
    }

    bool Win32FileGroupDirectory::openOutputFile( const tessel::const_string & _path, const OutputStreamInterfacePtr & _stream )
    {
        // A null stream and a stream of another kind both fail here, with the same log message.
        FileOutputStreamInterface * stream = dynamic_cast<FileOutputStreamInterface *>(_stream.get());

        if( stream == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Win32FileGroupDirectory::openOutputFile failed _stream == NULL");

            return false;
        }

        if( stream->open( m_folder, _path ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Win32FileGroupDirectory::openOutputFile failed open file '%s':'%s'"
                , m_folder.c_str()
                , _path.c_str()
                );

            return false;
        }

        return true;
    }

    FileMappedInterfacePtr Win32FileGroupDirectory::createMappedFile()
    {
        Win32FileMapped * mapped = m_mappedFiles.createObject();

        mapped->setServiceProvider( m_serviceProvider );

        return FileMappedInterfacePtr( mapped );
    }

    bool Win32FileGroupDirectory::openMappedFile( const tessel::const_string & _path, const FileMappedInterfacePtr & _stream )
    {
        // A mapped file needs no cast, because the interface itself declares open; only null is
        // rejected.
        if( _stream == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Win32FileGroupDirectory::openMappedFile failed _stream == NULL");

            return false;
        }

        if( _stream->open( m_folder, _path ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Win32FileGroupDirectory::openMappedFile failed open file '%s':'%s'"
                , m_folder.c_str()
                , _path.c_str()
                );

            return false;
        }

        return true;
    }
}
