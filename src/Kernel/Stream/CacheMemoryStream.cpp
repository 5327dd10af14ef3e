/*
 * Locks a cache buffer of m_size bytes and fills it with one read from the stream. The memory
 * pointer is set only after a full read, while the buffer id alone decides whether the destructor
 * unlocks.
 */
#include "Kernel/Stream/CacheMemoryStream.h"

#include "Interface/File/CacheServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    // The size is the whole stream's, while the read starts at the current position, so the stream
    // must be at its start for the memory to be set.
    CacheMemoryStream::CacheMemoryStream( ServiceProviderInterface * _serviceProvider, const InputStreamInterfacePtr & _stream, const char * _doc )
        : CacheMemoryStream( _serviceProvider, _stream, _stream->size(), _doc )
    {
    }

    CacheMemoryStream::CacheMemoryStream( ServiceProviderInterface * _serviceProvider, const InputStreamInterfacePtr & _stream, std::uint32_t _size, const char * _doc )
        : m_serviceProvider( _serviceProvider )
        , m_size( _size )
        , m_memory( nullptr )
        , m_bufferId( 0 )
    {
        this->read_( _stream, _doc );
    }

    CacheMemoryStream::~CacheMemoryStream()
    {
        if( m_bufferId != 0 )
        {
            Helper::getService<CacheServiceInterface>( m_serviceProvider )->unlockBuffer( m_bufferId );
        }
    }

    void CacheMemoryStream::read_( const InputStreamInterfacePtr & _stream, const char * _doc )
    {
        void * memory = nullptr;
        m_bufferId = Helper::getService<CacheServiceInterface>( m_serviceProvider )->lockBuffer( m_size, &memory, _doc );

        if( m_bufferId == 0 )
        {
            return;
        }

        const std::uint32_t read = _stream->read( memory, m_size );

        // A short read leaves m_memory null, but the buffer stays locked until the destructor,
        // because m_bufferId is already set.
        if( read != m_size )
        {
            return;
        }

        m_memory = memory;
    }
}
