#pragma once

#include "Foundation/tessel/const_string.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Tavik
{
    // The const strings of one table made in bulk: their holders and a copy of their texts live
    // in one block of the pooled allocator, asked for once, and the block ends with the last of
    // its strings and its maker. The strings are ordinary const strings: they hash as every
    // other, merge with equal ones when compared, and may end on any thread. In a merge with an
    // equal name made elsewhere a table's string joins that name's group rather than taking it
    // in, so the name never keeps the block alive. A table's string makes its hash when first
    // asked for it: a block's strings are many, and most are never looked up by hash.
    class ConstStringTable
    {
    public:
        // While one lives, the strings of tables that end on this thread give their tables
        // back in one step per run of one table's strings, not one each; a table left with
        // nothing ends when the run does, at the latest when this ends. For walks that end
        // many strings of a table together.
        class BatchedEnds
        {
        public:
            BatchedEnds() noexcept;
            ~BatchedEnds();

            BatchedEnds( const BatchedEnds & ) = delete;
            BatchedEnds & operator = ( const BatchedEnds & ) = delete;

        private:
            friend class ConstStringTable;

            void flush_();

        private:
            BatchedEnds * m_outer;
            ConstStringTable * m_table;
            std::uint32_t m_count;
        };

    public:
        // Room for _count texts of _textBytes bytes in all (their NULs not counted). Null when
        // the block cannot be had.
        static ConstStringTable * create( std::uint32_t _count, std::size_t _textBytes );

        // The table's next string, a copy of _text. False, leaving _value as it was, when the
        // room asked for is used up.
        bool make( const char * _text, std::size_t _length, tessel::const_string & _value );

        // The table's next string made in place: _place is room for a const string, not one.
        // False, leaving the room as it was, when the room asked for is used up.
        bool makeAt( const char * _text, std::size_t _length, tessel::const_string * _place );

        // The table's next _count strings made in place, copies of _texts: _places is room
        // for _count const strings, not strings. False, leaving the rooms as they were, when
        // the room asked for cannot take them all.
        bool makeAt( const char * const * _texts, const std::size_t * _lengths, std::uint32_t _count, tessel::const_string * _places );

        // The table's next _count strings made in place over one copy of the _blockBytes of
        // _block, taken whole: string i is the bytes from _begins[i] to _ends[i] of the copy,
        // its NUL written over the byte after it. The strings come in order, each beginning
        // past the byte after the one before (a byte of the block nobody reads, such as the
        // next one's length), and the room asked for takes the block and one byte more: a
        // table's texts each with its length in front are copied in one step. False, with none
        // of them made (the rooms are room still, their bytes undefined), when the strings or
        // the room do not fit so.
        bool makeAt( const char * _block, std::size_t _blockBytes, const std::uint32_t * _begins, const std::uint32_t * _ends, std::uint32_t _count, tessel::const_string * _places );

        // The maker lets go: nothing more is made, and the block ends once the strings made have.
        void release();

        // The maker lets go, ending with it the _count strings at _strings, which it keeps: the
        // table's strings that nobody else holds end at once, with one change of the block's
        // count for all of them; every other string ends as any string does.
        void release( tessel::const_string * _strings, std::uint32_t _count );

    private:
        class Holder;

        ConstStringTable( std::uint32_t _count, std::size_t _textBytes, Holder * _holders, char * _texts ) noexcept;
        ~ConstStringTable();

        Holder * make_( const char * _text, std::size_t _length );
        char * copy_( const char * _text, std::size_t _length );
        void leave_( std::uint32_t _count );
        void leaveNow_( std::uint32_t _count );

    private:
        // Every holder the room was asked for, and the maker: strings not made leave with it.
        std::atomic<std::uint32_t> m_live;

        std::uint32_t m_count;
        std::uint32_t m_made;
        std::size_t m_textBytes;
        std::size_t m_textUsed;
        Holder * m_holders;
        char * m_texts;
    };
}
