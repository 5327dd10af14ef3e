#include "Resources/Ledgrin/MetadataStrings.h"

#include "Resources/Ledgrin/MetadataAllocator.h"

#include "Foundation/Stringize/ConstStringTable.h"

#include <new>

namespace Ledgrin
{
    namespace
    {
        constexpr std::size_t s_stringsAt = (sizeof( MetadataStrings ) + alignof( tessel::const_string ) - 1) / alignof( tessel::const_string ) * alignof( tessel::const_string );
    }

    MetadataStrings * MetadataStrings::create( std::uint32_t _count, std::size_t _textBytes )
    {
        Tavik::ConstStringTable * table = Tavik::ConstStringTable::create( _count, _textBytes );

        if( table == nullptr )
        {
            return nullptr;
        }

        // The strings are made in place, one by one, as the table makes them. A 32-bit count of
        // them cannot overflow the size.
        unsigned char * memory = static_cast<unsigned char *>(metadata_malloc( s_stringsAt + std::size_t( _count ) * sizeof( tessel::const_string ) ));

        if( memory == nullptr )
        {
            table->release();

            return nullptr;
        }

        tessel::const_string * strings = reinterpret_cast<tessel::const_string *>(memory + s_stringsAt);

        return new (memory) MetadataStrings( _count, table, strings );
    }

    MetadataStrings::MetadataStrings( std::uint32_t _count, Tavik::ConstStringTable * _table, tessel::const_string * _strings ) noexcept
        : m_count( _count )
        , m_made( 0 )
        , m_table( _table )
        , m_strings( _strings )
    {
    }

    MetadataStrings::~MetadataStrings()
    {
        m_table->release( m_strings, m_made );
    }

    bool MetadataStrings::add( const char * const * _texts, const std::size_t * _lengths, std::uint32_t _count )
    {
        if( _count > m_count - m_made || m_table->makeAt( _texts, _lengths, _count, m_strings + m_made ) == false )
        {
            return false;
        }

        m_made += _count;

        return true;
    }

    void MetadataStrings::operator delete( void * _memory )
    {
        metadata_free( _memory );
    }
}
