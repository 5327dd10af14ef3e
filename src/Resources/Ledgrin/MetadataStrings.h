#pragma once

#include "Foundation/tessel/const_string.h"

#include <cstddef>
#include <cstdint>

namespace Ledgrin
{
    // The string table of one loaded block: the records of the block refer to its strings
    // instead of holding a counted copy each, and keep the table with one count per record.
    // A string a consumer copies lives on by itself, after the table. The count is plain: the
    // records of one block are made and ended on one thread at a time.
    class MetadataStrings
    {
    public:
        // Room for _count strings, every one empty. Null when the room cannot be had.
        static MetadataStrings * create( std::uint32_t _count );

        MetadataStrings( const MetadataStrings & ) = delete;
        MetadataStrings & operator = ( const MetadataStrings & ) = delete;

    public:
        std::uint32_t size() const noexcept
        {
            return m_count;
        }

        // Null for an index beyond the table.
        const tessel::const_string * find( std::uint32_t _index ) const noexcept
        {
            return _index < m_count ? m_strings + _index : nullptr;
        }

        tessel::const_string * begin() noexcept
        {
            return m_strings;
        }

        tessel::const_string * end() noexcept
        {
            return m_strings + m_count;
        }

    public:
        friend void intrusive_ptr_add_ref( MetadataStrings * _strings ) noexcept
        {
            ++_strings->m_reference;
        }

        friend void intrusive_ptr_dec_ref( MetadataStrings * _strings )
        {
            if( --_strings->m_reference == 0 )
            {
                _strings->destroy_();
            }
        }

    private:
        MetadataStrings( std::uint32_t _count, tessel::const_string * _strings ) noexcept;
        ~MetadataStrings();

        void destroy_();

    private:
        std::uint32_t m_reference;
        std::uint32_t m_count;
        tessel::const_string * m_strings;
    };
}
