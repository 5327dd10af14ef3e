#pragma once

#include "Resources/Ledgrin/MetadataArray.h"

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
            return m_records.reserve( _count );
        }

        bool full() const
        {
            return m_records.full();
        }

        // Takes ownership; the caller checked that room is left.
        void push( T * _record )
        {
            *m_records.next() = _record;
        }

        void clear()
        {
            for( T * record : m_records )
            {
                delete record;
            }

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
        MetadataArray<T *> m_records;
    };
}
