#pragma once

#include "Resources/Ledgrin/MetadataAllocator.h"
#include "Resources/Ledgrin/MetadataStrings.h"

#include "Foundation/tessel/intrusive_ptr.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

namespace Ledgrin
{
    // The children of one include group: room for the whole group is made at once, every record
    // constructed with its defaults, and the children fill it in file order. A record carries
    // one group per include id, so room is made only once.
    //
    // The room comes from the block being read, when there is one, and the group keeps the
    // block's table while it lives; otherwise from the pooled allocator.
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
        // False when room was made before or cannot be had. The room is _block's when given.
        bool reserve( std::uint32_t _count, MetadataStrings * _block = nullptr )
        {
            if( m_begin != nullptr )
            {
                return false;
            }

            if( _count == 0 )
            {
                return true;
            }

            void * memory = nullptr;

            if( _block != nullptr )
            {
                // A 32-bit count of records cannot overflow the size on a 64-bit build; the
                // check keeps it so everywhere.
                if( _count > std::size_t( -1 ) / 2 / sizeof( T ) )
                {
                    return false;
                }

                memory = _block->allocate( std::size_t( _count ) * sizeof( T ) );

                if( memory != nullptr )
                {
                    m_block = _block;
                }
            }
            else
            {
                memory = metadata_malloc_array( _count, sizeof( T ) );
            }

            if( memory == nullptr )
            {
                return false;
            }

            T * records = static_cast<T *>(memory);

            // Default-initialised: a record gets its constructor, while a pointer of a generator
            // group is left unwritten, as only the pushed ones are ever read.
            for( std::uint32_t index = 0; index != _count; ++index )
            {
                new (records + index) T;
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

        // The next reserved record, where the caller found the group not full.
        T * nextInRoom() noexcept
        {
            return m_end++;
        }

        void clear()
        {
            if( m_begin == nullptr )
            {
                return;
            }

            // Records that end with their room, held here, are not ended one by one.
            if constexpr( MetadataArray::endsOneByOne_() == true )
            {
                for( T * record = m_begin; record != m_capacity; ++record )
                {
                    record->~T();
                }
            }

            if( m_block == nullptr )
            {
                metadata_free_array( m_begin );
            }

            m_begin = nullptr;
            m_end = nullptr;
            m_capacity = nullptr;

            // The room goes back with the block's table, perhaps now.
            m_block = nullptr;
        }

        // The block whose room holds the group; null for the pooled allocator.
        MetadataStrings * block() const
        {
            return m_block.get();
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
        static constexpr bool endsOneByOne_()
        {
            if constexpr( std::is_pointer<T>::value == true )
            {
                return true;
            }
            else
            {
                return T::s_endsWithRoom == false;
            }
        }

    protected:
        T * m_begin = nullptr;
        T * m_end = nullptr;
        T * m_capacity = nullptr;
        tessel::intrusive_ptr<MetadataStrings> m_block;
    };
}
