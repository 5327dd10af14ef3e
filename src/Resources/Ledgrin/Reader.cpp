/*
 * Reads the block values that are not fixed-size: table strings by index, narrow and wide strings,
 * one UTF-16 unit, float arrays and polygons. Each read takes a compact length, takes its bytes
 * through the reader's bounds checks and throws memory_reader_exception on bad data. The wide
 * string read clears its value instead of throwing. The unicode services come from the reader's
 * context.
 */
#include "Resources/Ledgrin/Reader.h"

#include "Resources/Ledgrin/MetadataContext.h"

#include "Interface/Kernel/UnicodeServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Unicode/UnicodeHelper.h"

namespace Ledgrin
{
    namespace
    {
        // The largest text taken for one character: four bytes of UTF-8 and a little slack.
        const std::uint32_t s_charTextMax = 8;

        // Null when the reader was made without a context; otherwise the unicode service of the
        // context's service provider.
        Tavik::UnicodeServiceInterface * s_unicodeService( const Reader & _reader )
        {
            const MetadataContext * context = _reader.getContext();

            if( context == nullptr )
            {
                return nullptr;
            }

            return Tavik::Helper::getService<Tavik::UnicodeServiceInterface>( context->getServiceProvider() );
        }
    }

    void read( Reader & _reader, tessel::const_string & _value )
    {
        // The index is read before the context is looked at, so the position is already past the
        // string when the throw follows.
        std::uint32_t index = readStringIndex( _reader );

        const MetadataContext * context = _reader.getContext();

        if( context == nullptr || context->getConstString( index, _value ) == false )
        {
            tessel::throw_memory_reader_exception();
        }
    }

    void read( Reader & _reader, Tavik::String & _value )
    {
        std::uint32_t length = _reader.readCompact();

        const char * text = _reader.takeBytes( length );

        _value.assign( text, length );
    }

    void read( Reader & _reader, Tavik::WString & _value )
    {
        std::uint32_t length = _reader.readCompact();

        const char * text = _reader.takeBytes( length );

        const MetadataContext * context = _reader.getContext();

        // A text that does not convert leaves no value and the parse goes on.
        if( context == nullptr || length > 0x7FFFFFFFu )
        {
            _value.clear();

            return;
        }

        Tavik::Helper::utf8ToUnicode( context->getServiceProvider(), text, length, _value );
    }

    void read( Reader & _reader, char16_t & _value )
    {
        std::uint32_t length = _reader.readCompact();

        const char * text = _reader.takeBytes( length );

        Tavik::UnicodeServiceInterface * unicodeService = s_unicodeService( _reader );

        // Texts over eight bytes are refused before conversion, so the cast of the length to a
        // 32-bit signed value below cannot wrap.
        if( unicodeService == nullptr || length > s_charTextMax )
        {
            tessel::throw_memory_reader_exception();
        }

        // Two units are offered to the conversion and only the first is kept; a conversion that
        // writes nothing is a fault.
        char16_t units[3] = {0, 0, 0};
        std::uint32_t written = 0;
        if( unicodeService->utf8ToUnicode( text, static_cast<std::int32_t>(length), units, 2, &written ) == false || written == 0 )
        {
            tessel::throw_memory_reader_exception();
        }

        _value = units[0];
    }

    void read( Reader & _reader, Floats & _value )
    {
        std::uint32_t count = _reader.readCompact();

        if( count == 0 )
        {
            _value.clear();

            return;
        }

        // The count comes from the file: the block must be there before anything is resized.
        if( count > _reader.remaining() / sizeof( float ) )
        {
            tessel::throw_memory_reader_exception();
        }

        // count is at most remaining() / 4 here, so count * sizeof(float) cannot overflow;
        // readBytes checks the bounds again.
        _value.resize( count );
        _reader.readBytes( _value.data(), count * sizeof( float ) );
    }

    void read( Reader & _reader, Tavik::Polygon & _value )
    {
        std::uint32_t count = _reader.readCompact();

        // count is the number of floats, two per point: 6 gives 3 points. An odd count, or more
        // floats than the bytes left can hold, throws before anything is reserved.
        if( count % 2 != 0 || count > _reader.remaining() / sizeof( float ) )
        {
            tessel::throw_memory_reader_exception();
        }

        // Built in a local and moved in at the end, so a throw partway through leaves _value as it
        // was.
        Tavik::Polygon polygon;

        auto & points = polygon.outer();
        points.reserve( count / 2 );

        for( std::uint32_t index = 0; index != count / 2; ++index )
        {
            float xy[2];
            _reader.readPOD( xy );

            points.emplace_back( xy[0], xy[1] );
        }

        _value = std::move( polygon );
    }
}
