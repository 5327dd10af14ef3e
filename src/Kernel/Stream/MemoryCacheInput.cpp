/*
 * Lets the stream's bytes come from a locked cache buffer: cacheMemory locks one and points the
 * base view at it, and unlockMemory_ gives it back and empties the view.
 */
#include "Kernel/Stream/MemoryCacheInput.h"

#include "Interface/File/CacheServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    MemoryCacheInput::MemoryCacheInput() noexcept
        : m_bufferId( 0 )
    {
    }

    MemoryCacheInput::~MemoryCacheInput()
    {
        this->unlockMemory_();
    }

    void * MemoryCacheInput::cacheMemory( std::uint32_t _size, const char * _doc )
    {
        // Releasing first keeps at most one buffer locked, and a failed lock then leaves an empty
        // stream.
        this->unlockMemory_();

        void * memory = nullptr;
        const std::uint32_t bufferId = Helper::getService<CacheServiceInterface>( m_serviceProvider )->lockBuffer( _size, &memory, _doc );

        if( bufferId == 0 )
        {
            return nullptr;
        }

        m_bufferId = bufferId;

        this->setView_( static_cast<std::uint8_t *>(memory), _size );

        return memory;
    }

    void MemoryCacheInput::unlockMemory_()
    {
        if( m_bufferId != 0 )
        {
            Helper::getService<CacheServiceInterface>( m_serviceProvider )->unlockBuffer( m_bufferId );

            // Reset so that a later cacheMemory or the destructor does not unlock the same id
            // twice.
            m_bufferId = 0;
        }

        this->setView_( nullptr, 0 );
    }
}
