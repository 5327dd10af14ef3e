#pragma once

#include "Resources/Ledgrin/MetadataAllocator.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace Ledgrin
{
    // The children of one include group: room for the whole group is made at once, every record
    // constructed with its defaults, and the children fill it in file order. A record carries
    // one group per include id, so room is made only once.
    template<class T>
    class MetadataArray
    {
    public:
        MetadataArray() = default;

        ~MetadataArray()
        {
            this->clear();
        }

        MetadataArray( const MetadataArray & ) = delete;
        MetadataArray & operator = ( const MetadataArray & ) = delete;

    public:
        // False when room was made before or cannot be had.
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

            void * memory = metadata_malloc_array( _count, sizeof( T ) );

            if( memory == nullptr )
            {
                return false;
            }

            T * records = static_cast<T *>(memory);

            for( std::uint32_t index = 0; index != _count; ++index )
            {
                new (records + index) T();
            }

            m_begin = records;
            m_end = records;
            m_capacity = records + _count;

            return true;
        }

        bool full() const
        {
            return m_end == m_capacity;
        }

        // The next reserved record, or null when the group's room is used up.
        T * next()
        {
            if( m_end == m_capacity )
            {
                return nullptr;
            }

            return m_end++;
        }

        void clear()
        {
            if( m_begin == nullptr )
            {
                return;
            }

            for( T * record = m_begin; record != m_capacity; ++record )
            {
                record->~T();
            }

            metadata_free_array( m_begin );

            m_begin = nullptr;
            m_end = nullptr;
            m_capacity = nullptr;
        }

    public:
        const T * begin() const
        {
            return m_begin;
        }

        const T * end() const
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

        const T & operator [] ( std::size_t _index ) const
        {
            return m_begin[_index];
        }

    protected:
        T * m_begin = nullptr;
        T * m_end = nullptr;
        T * m_capacity = nullptr;
    };
}
