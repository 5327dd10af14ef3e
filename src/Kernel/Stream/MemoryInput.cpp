/*
 * Owns its bytes in a tessel-allocated block and points the base view at it. m_capacity is the
 * block's size, while m_size, the readable part, can be cut shorter by setSize.
 */
#include "Kernel/Stream/MemoryInput.h"

#include "Foundation/tessel/allocator.h"

#include <cstring>

namespace Tavik
{
    MemoryInput::MemoryInput() noexcept
        : m_capacity( 0 )
    {
    }

    MemoryInput::~MemoryInput()
    {
        tessel_free( m_data );
    }

    void * MemoryInput::newMemory( std::uint32_t _size )
    {
        // On failure realloc leaves m_data as it was, and the view is left untouched, so the old
        // bytes stay readable.
        void * memory = tessel_realloc( m_data, _size );

        if( memory == nullptr && _size != 0 )
        {
            return nullptr;
        }

        // A zero size may come back as null; capacity is then 0, and setView_ makes the stream
        // empty.
        m_capacity = memory != nullptr ? _size : 0;

        this->setView_( static_cast<std::uint8_t *>(memory), _size );

        return memory;
    }

    void * MemoryInput::setMemory( const void * _source, std::uint32_t _size )
    {
        // The old block is freed before the new one is taken, so a failed allocation leaves the
        // stream empty.
        tessel_free( m_data );
        m_capacity = 0;
        this->setView_( nullptr, 0 );

        void * memory = tessel_malloc( _size );

        if( memory == nullptr )
        {
            return nullptr;
        }

        if( _size != 0 )
        {
            std::memcpy( memory, _source, _size );
        }

        m_capacity = _size;

        this->setView_( static_cast<std::uint8_t *>(memory), _size );

        return memory;
    }

    void MemoryInput::setSize( std::uint32_t _size ) noexcept
    {
        // The readable part never reaches past the block.
        std::uint32_t size = _size < m_capacity ? _size : m_capacity;

        // Read before m_end moves, because the clamp below compares the old cursor with the new
        // size.
        std::uint32_t position = this->tell();

        m_size = size;
        m_end = m_data + size;

        // Capacity 100, cursor at 80, setSize(50): size is 50 and the cursor moves to 50;
        // setSize(200) gives size 100 and keeps the cursor.
        if( position > size )
        {
            m_pos = m_end;
        }
    }
}
