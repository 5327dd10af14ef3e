#include "Resources/Ledgrin/MetadataStrings.h"

#include "Resources/Ledgrin/MetadataAllocator.h"

#include <limits>
#include <new>

namespace Ledgrin
{
    namespace
    {
        constexpr std::size_t s_stringsAt = (sizeof( MetadataStrings ) + alignof( tessel::const_string ) - 1) / alignof( tessel::const_string ) * alignof( tessel::const_string );
    }

    MetadataStrings * MetadataStrings::create( std::uint32_t _count )
    {
        if( _count > (std::numeric_limits<std::size_t>::max() - s_stringsAt) / sizeof( tessel::const_string ) )
        {
            return nullptr;
        }

        unsigned char * memory = static_cast<unsigned char *>(metadata_malloc( s_stringsAt + _count * sizeof( tessel::const_string ) ));

        if( memory == nullptr )
        {
            return nullptr;
        }

        tessel::const_string * strings = reinterpret_cast<tessel::const_string *>(memory + s_stringsAt);

        for( std::uint32_t index = 0; index != _count; ++index )
        {
            new (strings + index) tessel::const_string();
        }

        return new (memory) MetadataStrings( _count, strings );
    }

    MetadataStrings::MetadataStrings( std::uint32_t _count, tessel::const_string * _strings ) noexcept
        : m_reference( 0 )
        , m_count( _count )
        , m_strings( _strings )
    {
    }

    MetadataStrings::~MetadataStrings()
    {
        for( tessel::const_string * string = m_strings; string != m_strings + m_count; ++string )
        {
            string->~const_string();
        }
    }

    void MetadataStrings::destroy_()
    {
        this->~MetadataStrings();

        metadata_free( this );
    }
}
