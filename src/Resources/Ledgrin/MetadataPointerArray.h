#pragma once

#include "Resources/Ledgrin/MetadataAllocator.h"

#include <cstddef>
#include <cstdint>

namespace Ledgrin
{
    // The children of one generator group: records of one family, each allocated alone and
    // owned here, in file order. Room for the group's pointers is made once.
    template<class T>
    class MetadataPointerArray
    {
    public:
        MetadataPointerArray() = default;

        ~MetadataPointerArray()
        {
            this->clear();
        }

        MetadataPointerArray( const MetadataPointerArray & ) = delete;
        MetadataPointerArray & operator = ( const MetadataPointerArray & ) = delete;

    public:
        bool reserve( std::uint32_t _count )
        {
            if( m_begin != nullptr )
            {
                return false;
            }

            if( _count == 0 )
            {
                return true;
            }

            void * memory = metadata_malloc_array( _count, sizeof( T * ) );

            if( memory == nullptr )
            {
                return false;
            }

            m_begin = static_cast<T **>(memory);
            m_end = m_begin;
            m_capacity = m_begin + _count;

            return true;
        }

        bool full() const
        {
            return m_end == m_capacity;
        }

        // Takes ownership; the caller checked that room is left.
        void push( T * _record )
        {
            *m_end++ = _record;
        }

        void clear()
        {
            if( m_begin == nullptr )
            {
                return;
            }

            for( T ** record = m_begin; record != m_end; ++record )
            {
                delete *record;
            }

            metadata_free_array( m_begin );

            m_begin = nullptr;
            m_end = nullptr;
            m_capacity = nullptr;
        }

    public:
        T * const * begin() const
        {
            return m_begin;
        }

        T * const * end() const
        {
            return m_end;
        }

        std::size_t size() const
        {
            return static_cast<std::size_t>(m_end - m_begin);
        }

        bool empty() const
        {
            return m_end == m_begin;
        }

        const T * operator [] ( std::size_t _index ) const
        {
            return m_begin[_index];
        }

    protected:
        T ** m_begin = nullptr;
        T ** m_end = nullptr;
        T ** m_capacity = nullptr;
    };
}
