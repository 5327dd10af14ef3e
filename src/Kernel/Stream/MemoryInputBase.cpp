/*
 * Implements reading from a byte view with a cursor between m_data and m_end. Derived inputs set
 * the view through setView_, and every operation clamps to it.
 */
#include "Kernel/Stream/MemoryInputBase.h"

#include <cstring>

namespace Tavik
{
    MemoryInputBase::MemoryInputBase() noexcept
        : m_serviceProvider( nullptr )
        , m_data( nullptr )
        , m_size( 0 )
        , m_pos( nullptr )
        , m_end( nullptr )
    {
    }

    MemoryInputBase::~MemoryInputBase()
    {
    }

    void MemoryInputBase::setView_( std::uint8_t * _data, std::uint32_t _size ) noexcept
    {
        m_data = _data;
        // A null view always has size 0, so m_pos and m_end are both null and eof is true.
        m_size = _data != nullptr ? _size : 0;
        m_pos = m_data;
        m_end = m_data + m_size;
    }

    std::uint32_t MemoryInputBase::read( void * _buffer, std::uint32_t _count )
    {
        // With 10 bytes left and a request for 20, 10 bytes are copied and the cursor reaches the
        // end.
        std::uint32_t left = static_cast<std::uint32_t>(m_end - m_pos);
        std::uint32_t count = _count < left ? _count : left;

        if( count != 0 )
        {
            std::memcpy( _buffer, m_pos, count );
            m_pos += count;
        }

        return count;
    }

    bool MemoryInputBase::seek( std::uint32_t _position )
    {
        // On a 100-byte view, seek(150) lands at the end and still answers true.
        m_pos = m_data + (_position < m_size ? _position : m_size);

        return true;
    }

    bool MemoryInputBase::skip( std::uint32_t _count )
    {
        // A skip longer than what is left leaves the cursor where it was, rather than moving it to
        // the end.
        if( _count <= static_cast<std::uint32_t>(m_end - m_pos) )
        {
            m_pos += _count;
        }

        return true;
    }

    std::uint32_t MemoryInputBase::tell() const
    {
        return static_cast<std::uint32_t>(m_pos - m_data);
    }

    std::uint32_t MemoryInputBase::size() const
    {
        return m_size;
    }

    bool MemoryInputBase::eof() const
    {
        // Compares with m_end rather than m_size, so a view shortened through m_end counts as
        // ended there.
        return m_pos == m_end;
    }

    bool MemoryInputBase::time( std::uint64_t & _time ) const
    {
        (void)_time;

        // A view in memory has no modification time to give.
        return false;
    }

    // Gives the whole view, whatever the cursor position.
    bool MemoryInputBase::memory( void ** _data, std::uint32_t * _size )
    {
        *_data = m_data;
        *_size = m_size;

        return true;
    }
}
