#pragma once

#include "Resources/Ledgrin/MetadataArray.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace Ledgrin
{
    // The children of one generator group: records of one family, each made alone and owned
    // here, in file order. Room for the group's pointers is made once; the records are placed
    // where the pointers are, in the block's room or on the pooled allocator.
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
        bool reserve( std::uint32_t _count, MetadataStrings * _block = nullptr )
        {
            if( m_records.reserve( _count, _block ) == false )
            {
                return false;
            }

            if( m_records.block() == nullptr || _count == 0 )
            {
                return true;
            }

            // Which records placed in the block's room must be ended, one bit each: the others
            // end with the room, untouched.
            const std::size_t endBytes = (std::size_t( _count ) + 7) / 8;

            m_ends = static_cast<std::uint8_t *>(m_records.block()->allocate( endBytes ));

            if( m_ends == nullptr )
            {
                m_records.clear();

                return false;
            }

            std::memset( m_ends, 0, endBytes );

            return true;
        }

        // A new record of kind K, for push or drop. Throws std::bad_alloc when no room is left.
        template<class K>
        K * make()
        {
            MetadataStrings * block = m_records.block();

            if( block == nullptr )
            {
                return new K();
            }

            void * room = block->allocate( sizeof( K ) );

            if( room == nullptr )
            {
                throw std::bad_alloc();
            }

            return new (room) K();
        }

        // Ends a record made here and never pushed.
        void drop( T * _record )
        {
            this->end_( _record );
        }

        bool full() const
        {
            return m_records.full();
        }

        // Takes ownership of a record made here as a K and read as one held by the group
        // (Metadata::parseHeld_); the caller checked that room is left.
        template<class K>
        void push( K * _record )
        {
            if( m_ends != nullptr && K::s_endsWithRoom == false )
            {
                const std::size_t index = m_records.size();

                m_ends[index / 8] = static_cast<std::uint8_t>(m_ends[index / 8] | (1u << (index % 8)));
            }

            *m_records.nextInRoom() = _record;
        }

        void clear()
        {
            if( m_ends == nullptr )
            {
                for( T * record : m_records )
                {
                    this->end_( record );
                }
            }
            else
            {
                const std::size_t bytes = (m_records.size() + 7) / 8;

                // A byte at a time, and in it only the bits set: most records of a block end
                // with its room, so most bytes are zero.
                for( std::size_t byte = 0; byte != bytes; ++byte )
                {
                    for( unsigned bits = m_ends[byte]; bits != 0; bits &= bits - 1 )
                    {
                        this->end_( m_records[byte * 8 + static_cast<std::size_t>(__builtin_ctz( bits ))] );
                    }
                }
            }

            m_ends = nullptr;
            m_records.clear();
        }

    public:
        T * const * begin() const
        {
            return m_records.begin();
        }

        T * const * end() const
        {
            return m_records.end();
        }

        std::size_t size() const
        {
            return m_records.size();
        }

        bool empty() const
        {
            return m_records.empty();
        }

        const T * operator [] ( std::size_t _index ) const
        {
            return m_records[_index];
        }

    protected:
        void end_( T * _record )
        {
            if( m_records.block() == nullptr )
            {
                delete _record;
            }
            else
            {
                // Its room goes back with the block's.
                _record->~T();
            }
        }

    protected:
        MetadataArray<T *> m_records;
        std::uint8_t * m_ends = nullptr;
    };
}
