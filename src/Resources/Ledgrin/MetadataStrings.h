#pragma once

#include "Foundation/tessel/const_string.h"
#include "Foundation/tessel/intrusive_ptr_base.h"

#include <cstddef>
#include <cstdint>

namespace Tavik
{
    class ConstStringTable;
}

namespace Ledgrin
{
    // The string table of one loaded block: the records of the block refer to its strings
    // instead of holding a counted copy each, and keep the table with one count per record.
    // A string a consumer copies lives on by itself, after the table. The count is plain: the
    // records of one block are made and ended on one thread at a time.
    //
    // The table also holds the room of the block's child records and child groups, handed out
    // in runs of one allocation and given back all at once when the table ends.
    class MetadataStrings
        : public tessel::intrusive_ptr_base<MetadataStrings>
    {
    public:
        // Room for _count strings of _textBytes bytes in all (their NULs not counted). Null when
        // the room cannot be had.
        static MetadataStrings * create( std::uint32_t _count, std::size_t _textBytes );

        MetadataStrings( const MetadataStrings & ) = delete;
        MetadataStrings & operator = ( const MetadataStrings & ) = delete;

    public:
        // The next _count strings, made over one copy of the _blockBytes of _block: string i
        // is the bytes from _begins[i] to _ends[i], each beginning past the byte after the one
        // before (ConstStringTable::makeAt). False, with none of them made, when the room asked
        // for cannot take them.
        bool add( const char * _block, std::size_t _blockBytes, const std::uint32_t * _begins, const std::uint32_t * _ends, std::uint32_t _count );

        // Room of _size bytes for records, aligned as any record. It lives as long as the table:
        // whoever places records there ends them and keeps the table while they live. Null when
        // the room cannot be had.
        void * allocate( std::size_t _size ) noexcept
        {
            // Inline, the common case: room left in the chunk being handed out.
            if( _size <= m_left )
            {
                const std::size_t size = (_size + s_roomAlignment - 1) / s_roomAlignment * s_roomAlignment;

                if( size <= m_left )
                {
                    void * room = m_free;

                    m_free += size;
                    m_left -= size;

                    return room;
                }
            }

            return this->allocateMore_( _size );
        }

    public:
        // The strings made.
        std::uint32_t size() const noexcept
        {
            return m_made;
        }

        // Null for an index beyond the strings made.
        const tessel::const_string * find( std::uint32_t _index ) const noexcept
        {
            return _index < m_made ? m_strings + _index : nullptr;
        }

    public:
        // The strings made end with the table, but for the copies others hold.
        ~MetadataStrings();

        // The table and its strings are one block of the pooled allocator.
        static void operator delete( void * _memory );

    private:
        MetadataStrings( std::uint32_t _count, Tavik::ConstStringTable * _table, tessel::const_string * _strings ) noexcept;

    private:
        struct Chunk;

        void * allocateMore_( std::size_t _size ) noexcept;
        void * allocateChunk_( std::size_t _size ) noexcept;

        static constexpr std::size_t s_roomAlignment = alignof( std::max_align_t );

    private:
        std::uint32_t m_count;
        std::uint32_t m_made;
        Tavik::ConstStringTable * m_table;
        tessel::const_string * m_strings;

        // The room's chunks, and what is left of the one being handed out.
        Chunk * m_chunks;
        unsigned char * m_free;
        std::size_t m_left;
    };
}
