/*
 * Gives the whole content of a stream as one byte range. The stream's own memory is used when it
 * offers it; otherwise a CacheMemoryStream is filled from the start of the stream.
 */
#include "Codecs/Codec/InputStreamMemory.h"

namespace Tavik
{
    InputStreamMemory::InputStreamMemory( ServiceProviderInterface * _serviceProvider, const InputStreamInterfacePtr & _stream, const char * _doc )
        : m_memory( nullptr )
        , m_size( 0 )
    {
        if( _stream == nullptr )
        {
            return;
        }

        void * memory = nullptr;
        std::uint32_t size = 0;

        // A stream that exposes its memory is used in place, and m_cache stays empty.
        if( _stream->memory( &memory, &size ) == true )
        {
            m_memory = static_cast<const std::uint8_t *>(memory);
            m_size = size;

            return;
        }

        // The cache is read from the start, so the stream is rewound first; a failed seek leaves
        // the memory null and the size zero.
        if( _stream->seek( 0 ) == false )
        {
            return;
        }

        m_cache.emplace( _serviceProvider, _stream, _doc );

        // A cache that produced no memory also leaves the range null and zero.
        if( m_cache->getMemory() == nullptr )
        {
            return;
        }

        m_memory = static_cast<const std::uint8_t *>(m_cache->getMemory());
        m_size = m_cache->getSize();
    }

    InputStreamMemory::~InputStreamMemory()
    {
    }
}
