/*
 * Serves the entries of a zip pak as a read-only file group. initialize loads the central
 * directory once, checking each header's name, method, size ratio and local header, and keeps one
 * FileInfo per name with data position, sizes and method. Callers get a stream from
 * createInputFile and fill it with openInputFile, which copies stored bytes, inflates deflated
 * ones into memory, or for streaming opens a byte range of the pak in the group holding it. A
 * mutex serialises reads of the shared pak stream; writes, moves and directories log and fail.
 */
#include "Codecs/FileGroupZip/FileGroupZip.h"

#include "Codecs/FileGroupZip/ZipFormat.h"

#include "Interface/File/CacheServiceInterface.h"
#include "Interface/File/FileServiceInterface.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include "Kernel/Stream/CacheMemoryBuffer.h"
#include "Kernel/Stream/CacheMemoryStream.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/Stream/MemoryInput.h"
#include "Kernel/Thread/ThreadMutexScope.h"

namespace Tavik
{
    namespace
    {
        // Entry names longer than this are not supported.
        const std::uint32_t s_maxFileNameLength = 1024;

        // Key function through which m_files indexes and finds entries by name.
        const tessel::const_string & s_fileName( const FileGroupZip::FileInfo & _info )
        {
            return _info.fileName;
        }
    }

    FileGroupZip::FileGroupZip()
        : m_serviceProvider( nullptr )
    {
    }

    FileGroupZip::~FileGroupZip()
    {
    }

    bool FileGroupZip::initialize( ServiceProviderInterface * _serviceProvider, const tessel::const_string & _path )
    {
        m_serviceProvider = _serviceProvider;
        m_path = _path;

        // The mutex is created only after the directory loads; the open methods lock it, so a
        // group whose initialize failed must not be read from.
        if( this->loadHeader_() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("FileSystemZip::initialize can't load header %s"
                , m_path.c_str()
                );

            return false;
        }

        m_mutex = Helper::getService<ThreadServiceInterface>( m_serviceProvider )->createMutex();

        return true;
    }

    void FileGroupZip::finalize()
    {
        // Both pak references are dropped, after which openInputFile reports the pak as not open;
        // the file table itself stays.
        m_zipFileGroup = nullptr;
        m_zipFile = nullptr;
    }

    const tessel::const_string & FileGroupZip::getPath() const
    {
        return m_path;
    }

    bool FileGroupZip::loadHeader_()
    {
        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );

        // The pak file is found in the group mounted under the none name, which is also kept for
        // streaming reads of entry ranges.
        if( fileService->hasFileGroup( tessel::const_string::none(), &m_zipFileGroup ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("FileSystemZip::loadHeader_ can't open file group for path %s"
                , m_path.c_str()
                );

            return false;
        }

        InputStreamInterfacePtr zipFile = fileService->openInputFile( tessel::const_string::none(), m_path, false );

        if( zipFile == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("FileSystemZip::loadHeader_ can't open input stream for path %s"
                , m_path.c_str()
                );

            return false;
        }

        const std::uint32_t zip_size = zipFile->size();

        std::uint8_t endRecordBytes[ZipFormat::end_record_size];

        // The end record is expected as exactly the last end_record_size bytes; a shorter pak or a
        // failed seek or read is rejected.
        if( zip_size < ZipFormat::end_record_size
            || zipFile->seek( zip_size - ZipFormat::end_record_size ) == false
            || zipFile->read( endRecordBytes, ZipFormat::end_record_size ) != ZipFormat::end_record_size )
        {
            LOGGER_ERROR( m_serviceProvider )("FileSystemZip::loadHeader_ invalid zip format %s"
                , m_path.c_str()
                );

            return false;
        }

        const std::uint32_t endRecordPosition = zip_size - ZipFormat::end_record_size;

        ZipFormat::EndRecord endRecord;
        ZipFormat::readEndRecord( endRecordBytes, ZipFormat::end_record_size, endRecord );

        if( endRecord.signature != ZipFormat::end_record_signature )
        {
            LOGGER_ERROR( m_serviceProvider )("FileSystemZip::loadHeader_ bad 'End of Central Dir' signature zip %s"
                , m_path.c_str()
                );

            return false;
        }

        // The directory lies right before the end record; its stored offset is not used, so
        // bytes placed in front of the zip content do not disturb the walk.
        if( endRecord.centralSize > endRecordPosition )
        {
            LOGGER_ERROR( m_serviceProvider )("FileSystemZip::loadHeader_ invalid central directory size %u (end record at %u) zip %s"
                , endRecord.centralSize
                , endRecordPosition
                , m_path.c_str()
                );

            return false;
        }

        // For example, an end record at 978 behind a 200-byte directory puts the directory at 778.
        const std::uint32_t centralPosition = endRecordPosition - endRecord.centralSize;

        // Bytes in front of the content only make the stored offset smaller than the real one:
        // a directory recorded past that is damaged, or a zip64 pak, which is not read.
        if( endRecord.centralOffset > centralPosition )
        {
            LOGGER_ERROR( m_serviceProvider )("FileSystemZip::loadHeader_ invalid central directory offset %u (directory of %u bytes before the end record at %u) zip %s"
                , endRecord.centralOffset
                , endRecord.centralSize
                , endRecordPosition
                , m_path.c_str()
                );

            return false;
        }

        // Each entry needs at least one fixed-size header, so a count whose headers cannot fit is
        // rejected; the product is 64-bit and cannot wrap. The walk below is still driven by the
        // headers read, not by this count.
        if( static_cast<std::uint64_t>(endRecord.totalEntries) * ZipFormat::central_header_size > endRecord.centralSize )
        {
            LOGGER_ERROR( m_serviceProvider )("FileSystemZip::loadHeader_ invalid central directory entry count %u for a directory of %u bytes zip %s"
                , static_cast<std::uint32_t>(endRecord.totalEntries)
                , endRecord.centralSize
                , m_path.c_str()
                );

            return false;
        }

        // An empty directory gives a group with no files, while the pak stream is still kept.
        if( endRecord.centralSize == 0 )
        {
            m_zipFile = zipFile;

            return true;
        }

        zipFile->seek( centralPosition );

        CacheMemoryStream central( m_serviceProvider, zipFile, endRecord.centralSize, "FileSystemZip::loadHeader_" );

        const void * centralMemory = central.getMemory();

        // A null memory from the cache stream is taken as a failed read of the directory.
        if( centralMemory == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("FileSystemZip::loadHeader_ can't read central directory %u:%u zip %s"
                , centralPosition
                , endRecord.centralSize
                , m_path.c_str()
                );

            return false;
        }

        // The pak stream is read here before it becomes shared: no lock needed yet.
        m_zipFile = zipFile;

        tessel::memory_reader reader( centralMemory, endRecord.centralSize );

        // The walk stops on CENTRAL_READ_END, not after totalEntries headers.
        for( ;; )
        {
            // Absolute pak position of this header, used only in log messages.
            const std::uint32_t headerPosition = centralPosition + static_cast<std::uint32_t>(reader.getPosition());

            ZipFormat::CentralHeader header;
            const ZipFormat::ECentralRead result = ZipFormat::readCentralHeader( reader, header );

            if( result == ZipFormat::CENTRAL_READ_END )
            {
                break;
            }

            if( result == ZipFormat::CENTRAL_READ_TRUNCATED )
            {
                LOGGER_ERROR( m_serviceProvider )("FileSystemZip::loadHeader_ truncated central directory header at %u zip %s"
                    , headerPosition
                    , m_path.c_str()
                    );

                // Each failure in the walk drops m_zipFile, so later opens report the pak as not
                // open even if some entries were already recorded.
                m_zipFile = nullptr;

                return false;
            }

            // Checked before the name is turned into a const string.
            if( header.nameLength > s_maxFileNameLength )
            {
                LOGGER_ERROR( m_serviceProvider )("FileSystemZip::loadHeader_ file name of %u bytes at %u is longer than %u zip %s"
                    , header.nameLength
                    , headerPosition
                    , s_maxFileNameLength
                    , m_path.c_str()
                    );

                m_zipFile = nullptr;

                return false;
            }

            // Folders and empty stored files are not part of the group.
            if( header.compressedSize == 0 )
            {
                continue;
            }

            tessel::const_string fileName = Helper::stringizeString( m_serviceProvider, reinterpret_cast<const char *>(header.name), header.nameLength );

            // Only stored and deflated entries can be served; any other method fails the whole
            // load rather than skipping the entry.
            if( header.method != ZipFormat::method_stored && header.method != ZipFormat::method_deflated )
            {
                LOGGER_ERROR( m_serviceProvider )("FileGroupZip::createInputFile: pak %s file %s invalid compress method %d"
                    , m_path.c_str()
                    , fileName.c_str()
                    , header.method
                    );

                m_zipFile = nullptr;

                return false;
            }

            // The inflated size is allocated before anything is read: it must be one that the
            // compressed bytes can produce.
            if( header.method == ZipFormat::method_deflated
                && static_cast<std::uint64_t>(header.uncompressedSize) > static_cast<std::uint64_t>(header.compressedSize) * ZipFormat::deflate_max_ratio )
            {
                LOGGER_ERROR( m_serviceProvider )("FileSystemZip::loadHeader_ pak %s file %s invalid uncompress size %u for compress size %u"
                    , m_path.c_str()
                    , fileName.c_str()
                    , header.uncompressedSize
                    , header.compressedSize
                    );

                m_zipFile = nullptr;

                return false;
            }

            // The first entry of a name is the one served.
            if( this->findFile_( fileName ) != nullptr )
            {
                continue;
            }

            std::uint32_t seek_pos;
            // centralPosition is the limit, so an entry's data must end before the central
            // directory begins.
            if( this->loadEntry_( fileName, header.localHeaderOffset, header.compressedSize, centralPosition, seek_pos ) == false )
            {
                m_zipFile = nullptr;

                return false;
            }

            // The node is filled before insert so its name key is set when s_fileName reads it.
            FileInfo * info = m_files.createNode();

            info->fileName = fileName;
            info->seek_pos = seek_pos;
            // file_size is the byte count in the pak, unz_size the size after inflating;
            // openInputFile ranges are taken against file_size.
            info->file_size = header.compressedSize;
            info->unz_size = header.uncompressedSize;
            info->compr_method = header.method;

            m_files.insert( info, s_fileName );
        }

        return true;
    }

    // Finds where an entry's data starts by reading its local header. For a header at 100 with a
    // 10-byte name and 4-byte extra field, data starts at 100 + local_header_size + 14, and that
    // plus the compressed size must not pass _dataLimit.
    bool FileGroupZip::loadEntry_( const tessel::const_string & _fileName, std::uint32_t _localHeaderOffset, std::uint32_t _compressedSize, std::uint32_t _dataLimit, std::uint32_t & _seekPos )
    {
        std::uint8_t localBytes[ZipFormat::local_header_size];

        // Zip tools write local extra fields that differ from the central ones: the data is found
        // behind the local header's own name and extra field.
        if( static_cast<std::uint64_t>(_localHeaderOffset) + ZipFormat::local_header_size > _dataLimit
            || m_zipFile->seek( _localHeaderOffset ) == false
            || m_zipFile->read( localBytes, ZipFormat::local_header_size ) != ZipFormat::local_header_size )
        {
            LOGGER_ERROR( m_serviceProvider )("FileSystemZip::loadHeader_ pak %s file %s invalid local header offset %u"
                , m_path.c_str()
                , _fileName.c_str()
                , _localHeaderOffset
                );

            return false;
        }

        ZipFormat::LocalHeader local;
        ZipFormat::readLocalHeader( localBytes, ZipFormat::local_header_size, local );

        if( local.signature != ZipFormat::local_header_signature )
        {
            LOGGER_ERROR( m_serviceProvider )("FileSystemZip::loadHeader_ pak %s file %s bad local header signature at %u"
                , m_path.c_str()
                , _fileName.c_str()
                , _localHeaderOffset
                );

            return false;
        }

        // Summed in 64 bits so positions near the 32-bit limit cannot wrap; once checked against
        // the 32-bit limit the result fits in seek_pos.
        const std::uint64_t dataPosition = static_cast<std::uint64_t>(_localHeaderOffset) + ZipFormat::local_header_size + local.nameLength + local.extraLength;

        if( dataPosition + _compressedSize > _dataLimit )
        {
            LOGGER_ERROR( m_serviceProvider )("FileSystemZip::loadHeader_ pak %s file %s data %llu:%u out of pak data %u"
                , m_path.c_str()
                , _fileName.c_str()
                , static_cast<unsigned long long>(dataPosition)
                , _compressedSize
                , _dataLimit
                );

            return false;
        }

        _seekPos = static_cast<std::uint32_t>(dataPosition);

        return true;
    }

    const FileGroupZip::FileInfo * FileGroupZip::findFile_( const tessel::const_string & _fileName ) const
    {
        return m_files.find( _fileName, s_fileName );
    }

    bool FileGroupZip::existFile( const tessel::const_string & _fileName )
    {
        return this->findFile_( _fileName ) != nullptr;
    }

    bool FileGroupZip::removeFile( const tessel::const_string & _fileName )
    {
        LOGGER_ERROR( m_serviceProvider )("FileGroupZip::removeFile '%s:%s' unsupport method"
            , m_path.c_str()
            , _fileName.c_str()
            );

        return false;
    }

    bool FileGroupZip::moveFile( const tessel::const_string & _oldPath, const tessel::const_string & _newPath )
    {
        LOGGER_ERROR( m_serviceProvider )("FileGroupZip::moveFile '%s:%s' to '%s' unsupport method"
            , m_path.c_str()
            , _oldPath.c_str()
            , _newPath.c_str()
            );

        return false;
    }

    InputStreamInterfacePtr FileGroupZip::createInputFile( const tessel::const_string & _fileName, bool _streaming )
    {
        // Only names in the table get a stream; others give null without logging.
        if( this->existFile( _fileName ) == false )
        {
            return nullptr;
        }

        if( _streaming == true )
        {
            if( m_zipFileGroup == nullptr )
            {
                return nullptr;
            }

            // For streaming, the stream object comes from the group holding the pak and is later
            // opened on the entry's byte range of the pak.
            return m_zipFileGroup->createInputFile( _fileName, true );
        }

        // Otherwise an empty memory input is returned, filled later by openInputFile.
        MemoryInputPtr memory = Helper::getService<CacheServiceInterface>( m_serviceProvider )->createMemoryInput();

        return memory;
    }

    bool FileGroupZip::openInputFile( const tessel::const_string & _fileName, const InputStreamInterfacePtr & _stream, std::uint32_t _offset, std::uint32_t _size, bool _streaming )
    {
        if( _stream == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("FileGroupZip::openInputFile: pak %s file %s stream is NULL"
                , m_path.c_str()
                , _fileName.c_str()
                );

            return false;
        }

        const FileInfo * info = this->findFile_( _fileName );

        if( info == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("FileGroupZip::openInputFile: pak %s file %s not found"
                , m_path.c_str()
                , _fileName.c_str()
                );

            return false;
        }

        // A size of 0 means the whole entry. For a 500-byte entry, offset 100 with size 400 is
        // accepted, while offset 100 with size 0 becomes 100 + 500 > 500 and is refused.
        const std::uint32_t file_size = _size == 0 ? info->file_size : _size;

        if( static_cast<std::uint64_t>(_offset) + file_size > info->file_size )
        {
            LOGGER_ERROR( m_serviceProvider )("FileGroupZip::openInputFile: pak %s file %s invalid open range %d:%d (file size is low %d:%d)"
                , m_path.c_str()
                , _fileName.c_str()
                , _offset
                , _size
                , info->seek_pos
                , info->file_size
                );

            return false;
        }

        if( m_zipFile == nullptr || m_zipFileGroup == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("FileGroupZip::openInputFile: pak %s file %s pak is not open"
                , m_path.c_str()
                , _fileName.c_str()
                );

            return false;
        }

        // Streaming reads go through the pak's group on its own stream, not m_zipFile, so only
        // stored bytes can be served this way.
        if( _streaming == true )
        {
            if( info->compr_method != ZipFormat::method_stored )
            {
                LOGGER_ERROR( m_serviceProvider )("FileGroupZip::openInputFile: pak %s file %s invalid open, not support compress + stream"
                    , m_path.c_str()
                    , _fileName.c_str()
                    );

                return false;
            }

            // The size handed on is never 0, which would mean the rest of the pak.
            if( m_zipFileGroup->openInputFile( m_path, _stream, info->seek_pos + _offset, file_size, true ) == false )
            {
                LOGGER_ERROR( m_serviceProvider )("FileGroupZip::openInputFile: pak %s file %s invalid open range %d:%d"
                    , m_path.c_str()
                    , _fileName.c_str()
                    , info->seek_pos
                    , info->file_size
                    );

                return false;
            }

            return true;
        }

        // Stored entries may be opened at any range inside file_size.
        if( info->compr_method == ZipFormat::method_stored )
        {
            return this->openStored_( info, _stream, _offset, file_size );
        }

        // Compressed bytes cannot be inflated from the middle.
        if( _offset != 0 || file_size != info->file_size )
        {
            LOGGER_ERROR( m_serviceProvider )("FileGroupZip::openInputFile: pak %s file %s invalid open range %d:%d, compressed file opens whole"
                , m_path.c_str()
                , _fileName.c_str()
                , _offset
                , _size
                );

            return false;
        }

        return this->openDeflated_( info, _stream );
    }

    bool FileGroupZip::openStored_( const FileInfo * _info, const InputStreamInterfacePtr & _stream, std::uint32_t _offset, std::uint32_t _size )
    {
        // Only a MemoryInput can be filled; any other stream type fails as if memory could not be
        // had.
        MemoryInput * memory = dynamic_cast<MemoryInput *>(_stream.get());

        void * buffer = memory != nullptr ? memory->newMemory( _size ) : nullptr;

        if( buffer == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("FileGroupZip::createInputFile: pak %s file %s failed new memory %d"
                , m_path.c_str()
                , _info->fileName.c_str()
                , _info->unz_size
                );

            return false;
        }

        std::uint32_t read = 0;

        {
            // Seek and read share the pak stream's position, so both run under the mutex; another
            // thread's seek between them would move this read.
            ThreadMutexScope scope( m_mutex.get() );

            if( m_zipFile->seek( _info->seek_pos + _offset ) == true )
            {
                read = m_zipFile->read( buffer, _size );
            }
        }

        // A failed seek leaves read at 0, so it is reported as a short read.
        if( read != _size )
        {
            LOGGER_ERROR( m_serviceProvider )("FileGroupZip::openInputFile: pak %s file %s invalid read %d need %d"
                , m_path.c_str()
                , _info->fileName.c_str()
                , read
                , _size
                );

            return false;
        }

        return true;
    }

    bool FileGroupZip::openDeflated_( const FileInfo * _info, const InputStreamInterfacePtr & _stream )
    {
        // The output buffer is sized to the recorded inflated size before anything is read, and
        // inflateRaw must fill it from file_size compressed bytes.
        MemoryInput * memory = dynamic_cast<MemoryInput *>(_stream.get());

        void * buffer = memory != nullptr ? memory->newMemory( _info->unz_size ) : nullptr;

        // An empty file deflates into a few bytes; its memory may be none.
        if( memory == nullptr || (buffer == nullptr && _info->unz_size != 0) )
        {
            LOGGER_ERROR( m_serviceProvider )("FileGroupZip::createInputFile: pak %s file %s failed new memory %d"
                , m_path.c_str()
                , _info->fileName.c_str()
                , _info->unz_size
                );

            return false;
        }

        // The compressed bytes are held in a temporary cache buffer only for the inflate.
        CacheMemoryBuffer compress_buffer( m_serviceProvider, _info->file_size, "FileGroupZip_createInputFile" );

        void * compress_memory = compress_buffer.getMemory();

        if( compress_memory == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("FileGroupZip::createInputFile: pak %s file %s failed cache memory %d"
                , m_path.c_str()
                , _info->fileName.c_str()
                , _info->file_size
                );

            return false;
        }

        std::uint32_t read = 0;

        {
            ThreadMutexScope scope( m_mutex.get() );

            // Deflated entries are always read whole from seek_pos, since openInputFile has
            // refused partial ranges.
            if( m_zipFile->seek( _info->seek_pos ) == true )
            {
                read = m_zipFile->read( compress_memory, _info->file_size );
            }
        }

        if( read != _info->file_size )
        {
            LOGGER_ERROR( m_serviceProvider )("FileGroupZip::openInputFile: pak %s file %s invalid read %d need %d"
                , m_path.c_str()
                , _info->fileName.c_str()
                , read
                , _info->file_size
                );

            return false;
        }

        if( ZipFormat::inflateRaw( buffer, _info->unz_size, compress_memory, _info->file_size ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("FileGroupZip::createInputFile: pak %s file %s failed inflate"
                , m_path.c_str()
                , _info->fileName.c_str()
                );

            return false;
        }

        return true;
    }

    // A pak is read-only: output and mapped files are refused with a logged error.
    OutputStreamInterfacePtr FileGroupZip::createOutputFile()
    {
        LOGGER_ERROR( m_serviceProvider )("FileGroupZip::createOutputFile unsupport method"
            );

        return nullptr;
    }

    bool FileGroupZip::openOutputFile( const tessel::const_string & _fileName, const OutputStreamInterfacePtr & _stream )
    {
        (void)_stream;

        LOGGER_ERROR( m_serviceProvider )("FileGroupZip::openOutputFile %s unsupport method"
            , _fileName.c_str()
            );

        return false;
    }

    FileMappedInterfacePtr FileGroupZip::createMappedFile()
    {
        LOGGER_ERROR( m_serviceProvider )("FileGroupZip::createMappedFile unsupport method"
            );

        return nullptr;
    }

    bool FileGroupZip::openMappedFile( const tessel::const_string & _fileName, const FileMappedInterfacePtr & _stream )
    {
        (void)_stream;

        LOGGER_ERROR( m_serviceProvider )("FileGroupZip::openMappedFile %s unsupport method"
            , _fileName.c_str()
            );

        return false;
    }

    // Folder entries were skipped when loading, so no directory is ever reported, even one present
    // in the pak.
    bool FileGroupZip::existDirectory( const tessel::const_string & _folderName )
    {
        LOGGER_ERROR( m_serviceProvider )("FileGroupZip::existDirectory '%s:%s' unsupport method"
            , m_path.c_str()
            , _folderName.c_str()
            );

        return false;
    }

    bool FileGroupZip::createDirectory( const tessel::const_string & _folderName )
    {
        LOGGER_ERROR( m_serviceProvider )("FileGroupZip::createDirectory '%s:%s' unsupport method"
            , m_path.c_str()
            , _folderName.c_str()
            );

        return false;
    }

    bool FileGroupZip::removeDirectory( const tessel::const_string & _folderName )
    {
        LOGGER_ERROR( m_serviceProvider )("FileGroupZip::removeDirectory '%s:%s' unsupport method"
            , m_path.c_str()
            , _folderName.c_str()
            );

        return false;
    }
}
