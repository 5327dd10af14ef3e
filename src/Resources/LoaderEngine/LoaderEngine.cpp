#include "Resources/LoaderEngine/LoaderEngine.h"

#include "Resources/Ledgrin/Metadata.h"
#include "Resources/Ledgrin/Reader.h"

#include "Interface/File/ArchiveServiceInterface.h"
#include "Interface/File/FileServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stream/CacheMemoryBuffer.h"
#include "Kernel/Stringize/StringizeHelper.h"
#include "Foundation/tessel/memory_reader_exception.h"

#include <cstring>
#include <limits>

SERVICE_FACTORY( LoaderService, Tavik::LoaderServiceInterface, Tavik::LoaderEngine )

namespace Tavik
{
    namespace
    {
        const std::uint32_t s_binMagic = 0xBABEBEAD;
        const std::uint32_t s_binProtocolVersion = 65;
        const std::uint32_t s_binFormatVersion = 2;

        // One byte of an lz4 block never gives more than 255 bytes: a larger payload size is a
        // damaged header.
        const std::uint64_t s_lz4MaxRatio = 255;

        template<class T>
        bool s_readStream( const InputStreamInterfacePtr & _stream, T & _value )
        {
            return _stream->read( &_value, sizeof( T ) ) == sizeof( T );
        }
    }

    LoaderEngine::LoaderEngine()
    {
    }

    LoaderEngine::~LoaderEngine()
    {
    }

    ServiceProviderInterface * LoaderEngine::getServiceProvider() const
    {
        return m_serviceProvider;
    }

    bool LoaderEngine::initialize( const tessel::const_string & _protocol )
    {
        m_protocol = _protocol;

        ArchiveServiceInterface * archiveService = Helper::getService<ArchiveServiceInterface>( m_serviceProvider );

        if( archiveService == nullptr )
        {
            return false;
        }

        m_archivator = archiveService->getArchivator( Helper::stringizeString( m_serviceProvider, "lz4", (std::size_t)-1 ) );

        return m_archivator != nullptr;
    }

    bool LoaderEngine::load( const tessel::const_string & _pak, const tessel::const_string & _path, Ledgrin::Metadata * _metadata, bool & _exist )
    {
        LOGGER_INFO( m_serviceProvider )("LoaderEngine::load pak '%s:%s'"
            , _pak.c_str()
            , _path.c_str()
            );

        if( _path.size() == 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("LoaderEngine::import invalid open bin '%s' path is empty"
                , _pak.c_str()
                );

            return false;
        }

        InputStreamInterfacePtr stream;
        if( this->openBin_( _pak, _path, stream, _exist ) == false )
        {
            return false;
        }

        if( this->importBin_( stream, _metadata ) == false )
        {
            // Nothing of a file that failed stays in the caller's record.
            _metadata->_reset();

            return false;
        }

        return true;
    }

    bool LoaderEngine::getConstString( std::uint32_t _index, tessel::const_string & _value ) const
    {
        const tessel::const_string * value = m_strings != nullptr ? m_strings->find( _index ) : nullptr;

        if( value == nullptr )
        {
            return false;
        }

        _value = *value;

        return true;
    }

    bool LoaderEngine::openBin_( const tessel::const_string & _pak, const tessel::const_string & _path, InputStreamInterfacePtr & _stream, bool & _exist )
    {
        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );

        if( fileService->existFile( _pak, _path, nullptr ) == false )
        {
            _exist = false;

            LOGGER_ERROR( m_serviceProvider )("LoaderEngine::import invalid open bin '%s':'%s'"
                , _pak.c_str()
                , _path.c_str()
                );

            return false;
        }

        _exist = true;

        _stream = fileService->openInputFile( _pak, _path, false );

        if( _stream == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("LoaderEngine::import invalid open bin '%s':'%s'"
                , _pak.c_str()
                , _path.c_str()
                );

            return false;
        }

        return true;
    }

    bool LoaderEngine::importBin_( const InputStreamInterfacePtr & _stream, Ledgrin::Metadata * _metadata )
    {
        if( _stream->size() == 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("LoaderEngine::importBin_ invalid size (empty)"
                );

            return false;
        }

        std::uint32_t magic = 0;
        std::uint32_t protocolVersion = 0;
        std::uint32_t formatVersion = 0;

        if( s_readStream( _stream, magic ) == false || s_readStream( _stream, protocolVersion ) == false || magic != s_binMagic || protocolVersion != s_binProtocolVersion )
        {
            return false;
        }

        if( s_readStream( _stream, formatVersion ) == false || formatVersion != s_binFormatVersion )
        {
            return false;
        }

        std::uint32_t payloadSize = 0;
        std::uint32_t compressSize = 0;

        if( s_readStream( _stream, payloadSize ) == false || s_readStream( _stream, compressSize ) == false )
        {
            return false;
        }

        // Both sizes come from the file: checked against the file before any buffer is asked
        // for them.
        const std::uint32_t streamSize = _stream->size();
        const std::uint32_t streamPosition = _stream->tell();
        const std::uint32_t streamLeft = streamPosition < streamSize ? streamSize - streamPosition : 0;

        if( compressSize > streamLeft || payloadSize > static_cast<std::uint64_t>(compressSize) * s_lz4MaxRatio )
        {
            LOGGER_ERROR( m_serviceProvider )("LoaderEngine::importBin_ invalid sizes: payload %u compressed %u in %u bytes"
                , payloadSize
                , compressSize
                , streamLeft
                );

            return false;
        }

        CacheMemoryBuffer binaryBuffer( m_serviceProvider, payloadSize, "importBin_binary" );

        void * payload = binaryBuffer.getMemory();

        if( payload == nullptr || m_archivator == nullptr )
        {
            return false;
        }

        std::uint32_t uncompressSize = 0;
        if( Helper::getService<ArchiveServiceInterface>( m_serviceProvider )->decompress( m_archivator, _stream, compressSize, payload, payloadSize, uncompressSize ) == false )
        {
            return false;
        }

        return this->loadBinary_( payload, payloadSize, _metadata );
    }

    bool LoaderEngine::loadBinary_( const void * _payload, std::size_t _size, Ledgrin::Metadata * _metadata )
    {
        bool successful = this->parseBinary_( _payload, _size, _metadata );

        // The records keep the table they refer to: the loader lets go of it after each load.
        m_strings = nullptr;
        this->setMetadataStrings_( nullptr );

        return successful;
    }

    bool LoaderEngine::parseBinary_( const void * _payload, std::size_t _size, Ledgrin::Metadata * _metadata )
    {
        std::size_t position = 0;
        Ledgrin::Reader reader( _payload, _size, position, this );

        std::uint32_t stringCount = 0;

        try
        {
            reader.readPOD( stringCount );
        }
        catch( const tessel::memory_reader_exception & )
        {
            return false;
        }

        // Every string takes at least its length byte: a count beyond what is left is refused
        // before anything is made for it. The table's places are kept as 32-bit offsets, which
        // a payload whose size the file gives in 32 bits never outgrows.
        if( stringCount > reader.remaining() || _size - position > std::numeric_limits<std::uint32_t>::max() )
        {
            LOGGER_ERROR( m_serviceProvider )("LoaderEngine::loadBinary invlid read string (error)"
                );

            return false;
        }

        // Where each string's text begins and ends, from the table's start: found in one walk,
        // which checks every string, so that the strings are then made over one copy of the
        // table without walking it again (each string's place depends on every length before
        // it).
        // Borrowed, as the payload is, for the length of the load: a block's offsets are as many
        // as its strings, and loads come one after another.
        if( stringCount > std::numeric_limits<std::uint32_t>::max() / (2 * sizeof( std::uint32_t )) )
        {
            LOGGER_ERROR( m_serviceProvider )("LoaderEngine::loadBinary too many strings %u"
                , stringCount
                );

            return false;
        }

        CacheMemoryBuffer offsets( m_serviceProvider, stringCount * 2 * static_cast<std::uint32_t>(sizeof( std::uint32_t )), "loadBinary_offsets" );

        if( stringCount != 0 && offsets.getMemory() == nullptr )
        {
            return false;
        }

        try
        {
            // The walk reads as the reader does, every length and text checked against the end
            // before it is taken, with the place of the next string a pointer: each step waits
            // only on one byte read at that pointer.
            const unsigned char * const payload = static_cast<const unsigned char *>(_payload);
            const unsigned char * const tableStart = payload + position;
            const unsigned char * const payloadEnd = payload + _size;

            const unsigned char * at = tableStart;
            std::uint32_t * const begins = static_cast<std::uint32_t *>(offsets.getMemory());
            std::uint32_t * const ends = begins + stringCount;

            for( std::uint32_t index = 0; index != stringCount; ++index )
            {
                // One byte below 255 is the length; 255 is followed by the length in 32 bits.
                if( at == payloadEnd )
                {
                    tessel::throw_memory_reader_exception();
                }

                std::uint32_t length = *at;
                const std::size_t left = static_cast<std::size_t>(payloadEnd - at);

                if( length != 255 )
                {
                    if( length > left - 1 )
                    {
                        tessel::throw_memory_reader_exception();
                    }

                    at += 1;
                }
                else
                {
                    const std::size_t head = 1 + sizeof( std::uint32_t );

                    if( left < head )
                    {
                        tessel::throw_memory_reader_exception();
                    }

                    std::memcpy( &length, at + 1, sizeof( length ) );

                    if( length > left - head )
                    {
                        tessel::throw_memory_reader_exception();
                    }

                    at += head;
                }

                begins[index] = static_cast<std::uint32_t>(at - tableStart);

                at += length;

                ends[index] = static_cast<std::uint32_t>(at - tableStart);
            }

            // The table is copied whole, each text's NUL over the next one's length: its room
            // is the table's bytes and one more for the last NUL, less the NULs the table
            // counts itself.
            const std::size_t tableBytes = static_cast<std::size_t>(at - tableStart);

            position += tableBytes;
            reader.resync();

            m_strings = Ledgrin::MetadataStrings::create( stringCount, tableBytes + 1 - stringCount );

            if( m_strings == nullptr )
            {
                LOGGER_ERROR( m_serviceProvider )("LoaderEngine::loadBinary no room for %u strings of %zu bytes"
                    , stringCount
                    , tableBytes
                    );

                return false;
            }

            if( m_strings->add( reinterpret_cast<const char *>(tableStart), tableBytes, begins, ends, stringCount ) == false )
            {
                return false;
            }

            this->setMetadataStrings_( m_strings.get() );
        }
        catch( const tessel::memory_reader_exception & )
        {
            LOGGER_ERROR( m_serviceProvider )("LoaderEngine::loadBinary invlid read string (error)"
                );

            return false;
        }

        if( Ledgrin::readRoot( _payload, _size, position, _metadata, this ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("LoaderEngine::loadBinary invlid parse (error)"
                );

            return false;
        }

        if( position != _size )
        {
            LOGGER_ERROR( m_serviceProvider )("LoaderEngine::loadBinary invlid parse (read != archive)"
                );

            return false;
        }

        return true;
    }
}
