#pragma once

#include "Resources/Ledgrin/MetadataContext.h"
#include "Resources/Ledgrin/MetadataStrings.h"

#include "Foundation/ColourValue.h"
#include "Foundation/Math/Polygon.h"
#include "Foundation/Math/vec2f.h"
#include "Foundation/Math/vec3f.h"
#include "Foundation/Math/vec4f.h"
#include "Foundation/String.h"
#include "Foundation/tessel/const_string.h"
#include "Foundation/tessel/memory_reader_exception.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Ledgrin
{
    typedef std::vector<float, tessel::stl_allocator<float>> Floats;

    // Bounded reads from the data of one parse. Every read checks that it fits before it takes
    // anything and throws tessel::memory_reader_exception when it does not, or when the bytes
    // break their encoding; the position advances only over what was read.
    //
    // The reader reads at a position of its own and writes every advance to the position it was
    // made over, which it never reads back: a reader copied into a local over a run of reads
    // stays in registers. Whoever moves that position meanwhile, through another reader, has
    // this one take it up again (resync).
    class Reader
    {
    public:
        Reader( const void * _buffer, std::size_t _size, std::size_t & _position, const MetadataContext * _context ) noexcept
            : m_buffer( static_cast<const unsigned char *>(_buffer) )
            , m_size( _size )
            , m_at( _position )
            , m_position( _position )
            , m_context( _context )
            , m_strings( _context != nullptr ? _context->getMetadataStrings() : nullptr )
            , m_stringBase( _context != nullptr ? _context->getMetadataStringBase() : nullptr )
            , m_stringCount( _context != nullptr ? _context->getMetadataStringCount() : 0 )
        {
        }

    public:
        // Inline, always: every value of a block is read through these, and a call would take
        // the reader out of registers.
        [[gnu::always_inline]] void readBytes( void * _out, std::size_t _count )
        {
            if( m_at > m_size || _count > m_size - m_at )
            {
                tessel::throw_memory_reader_exception();
            }

            if( _count != 0 )
            {
                std::memcpy( _out, m_buffer + m_at, _count );
            }

            this->advance_( _count );
        }

        // The next _count bytes, in place.
        const char * takeBytes( std::size_t _count )
        {
            if( m_at > m_size || _count > m_size - m_at )
            {
                tessel::throw_memory_reader_exception();
            }

            const char * bytes = reinterpret_cast<const char *>(m_buffer + m_at);

            this->advance_( _count );

            return bytes;
        }

        // One byte below 255 is the value; 255 is followed by the value as a 32-bit number.
        [[gnu::always_inline]] std::uint32_t readCompact()
        {
            if( m_at < m_size )
            {
                std::uint8_t small = m_buffer[m_at];

                if( small != 255 )
                {
                    this->advance_( 1 );

                    return small;
                }

                // The long form, when all of it is there: the string table's indices past the
                // first 255 come this way.
                if( m_size - m_at > sizeof( std::uint32_t ) )
                {
                    std::uint32_t value;
                    std::memcpy( &value, m_buffer + m_at + 1, sizeof( value ) );

                    this->advance_( 1 + sizeof( value ) );

                    return value;
                }
            }

            tessel::throw_memory_reader_exception();
        }

        template<class T>
        void readPOD( T & _value )
        {
            this->readBytes( &_value, sizeof( T ) );
        }

        // A string value: the marker, then its index in the block's table as readCompact reads
        // it. Inline, always, as readCompact: a block's records are mostly strings.
        [[gnu::always_inline]] std::uint32_t readStringIndex()
        {
            const std::uint32_t stringMarker = 0xFFFFFFFFu;

            // Both forms of the index in one check when the longest fits, as it mostly does:
            // the same values read, the same faults thrown and the same position left as by
            // one read after another.
            if( m_at < m_size && m_size - m_at >= 2 * sizeof( std::uint32_t ) + 1 )
            {
                const unsigned char * at = m_buffer + m_at;

                std::uint32_t marker;
                std::memcpy( &marker, at, sizeof( marker ) );

                if( marker != stringMarker )
                {
                    // Past the marker, as the read of it alone leaves the position.
                    this->advance_( sizeof( marker ) );

                    tessel::throw_memory_reader_exception();
                }

                std::uint8_t small = at[sizeof( marker )];

                if( small != 255 )
                {
                    this->advance_( sizeof( marker ) + 1 );

                    return small;
                }

                std::uint32_t value;
                std::memcpy( &value, at + sizeof( marker ) + 1, sizeof( value ) );

                this->advance_( sizeof( marker ) + 1 + sizeof( value ) );

                return value;
            }

            std::uint32_t marker;
            this->readPOD( marker );

            if( marker != stringMarker )
            {
                tessel::throw_memory_reader_exception();
            }

            return this->readCompact();
        }

        // A string value of the block's table, as the table stood when the reader was made: its
        // place and count are kept here, so that the records' stores in between do not have the
        // compiler read the table again.
        [[gnu::always_inline]] const tessel::const_string * readTableString()
        {
            std::uint32_t index = this->readStringIndex();

            if( index >= m_stringCount )
            {
                tessel::throw_memory_reader_exception();
            }

            return m_stringBase + index;
        }

    public:
        // Whether _count values of at most _each bytes each fit in what is left. A run of values
        // found to fit so is read with the spanned reads below, which check nothing of the bounds
        // themselves: the values read, the faults thrown and the position left are those of the
        // checked reads.
        bool spans( std::uint32_t _count, std::size_t _each ) const noexcept
        {
            return m_at <= m_size && static_cast<std::uint64_t>(_count) * _each <= m_size - m_at;
        }

        // readCompact within a span: at most five bytes.
        [[gnu::always_inline]] std::uint32_t readCompactSpanned() noexcept
        {
            std::uint8_t small = m_buffer[m_at];

            if( small != 255 )
            {
                this->advance_( 1 );

                return small;
            }

            std::uint32_t value;
            std::memcpy( &value, m_buffer + m_at + 1, sizeof( value ) );

            this->advance_( 1 + sizeof( value ) );

            return value;
        }

        // readTableString within a span: at most nine bytes.
        [[gnu::always_inline]] const tessel::const_string * readTableStringSpanned()
        {
            const std::uint32_t stringMarker = 0xFFFFFFFFu;

            std::uint32_t marker;
            std::memcpy( &marker, m_buffer + m_at, sizeof( marker ) );

            this->advance_( sizeof( marker ) );

            if( marker != stringMarker )
            {
                tessel::throw_memory_reader_exception();
            }

            std::uint32_t index = this->readCompactSpanned();

            if( index >= m_stringCount )
            {
                tessel::throw_memory_reader_exception();
            }

            return m_stringBase + index;
        }

        // Two zeros in compact form, as a record that holds no group ends: true, past them, when
        // they come next; false, with nothing read, otherwise.
        [[gnu::always_inline]] bool skipZeroPair() noexcept
        {
            if( m_at <= m_size && m_size - m_at >= sizeof( std::uint16_t ) )
            {
                std::uint16_t pair;
                std::memcpy( &pair, m_buffer + m_at, sizeof( pair ) );

                if( pair == 0 )
                {
                    this->advance_( sizeof( pair ) );

                    return true;
                }
            }

            return false;
        }

        // readPOD within a span.
        template<class T>
        [[gnu::always_inline]] void readPODSpanned( T & _value ) noexcept
        {
            std::memcpy( &_value, m_buffer + m_at, sizeof( T ) );

            this->advance_( sizeof( T ) );
        }

    public:
        // Takes up the position it was made over, which another reader moved.
        void resync() noexcept
        {
            m_at = m_position;
        }

    public:
        std::size_t remaining() const noexcept
        {
            return m_at < m_size ? m_size - m_at : 0;
        }

        const MetadataContext * getContext() const noexcept
        {
            return m_context;
        }

        MetadataStrings * getStrings() const noexcept
        {
            return m_strings;
        }


    protected:
        void advance_( std::size_t _count ) noexcept
        {
            m_at += _count;
            m_position = m_at;
        }

    protected:
        const unsigned char * m_buffer;
        std::size_t m_size;
        std::size_t m_at;
        std::size_t & m_position;
        const MetadataContext * m_context;
        MetadataStrings * m_strings;
        const tessel::const_string * m_stringBase;
        std::uint32_t m_stringCount;
    };

    // The fixed-size values, inline: a block reads most of its values through these.
    inline void read( Reader & _reader, bool & _value )
    {
        std::uint8_t value;
        _reader.readPOD( value );

        _value = value != 0;
    }

    inline void read( Reader & _reader, std::uint8_t & _value )
    {
        _reader.readPOD( _value );
    }

    inline void read( Reader & _reader, std::uint16_t & _value )
    {
        _reader.readPOD( _value );
    }

    inline void read( Reader & _reader, std::uint32_t & _value )
    {
        _reader.readPOD( _value );
    }

    inline void read( Reader & _reader, float & _value )
    {
        _reader.readPOD( _value );
    }

    inline void read( Reader & _reader, mt::vec2f & _value )
    {
        float values[2];
        _reader.readPOD( values );

        _value = mt::vec2f( values[0], values[1] );
    }

    inline void read( Reader & _reader, mt::vec3f & _value )
    {
        float values[3];
        _reader.readPOD( values );

        _value = mt::vec3f( values[0], values[1], values[2] );
    }

    inline void read( Reader & _reader, mt::vec4f & _value )
    {
        float values[4];
        _reader.readPOD( values );

        _value = mt::vec4f( values[0], values[1], values[2], values[3] );
    }

    // The channels are stored on a 0 to 255 scale.
    inline void read( Reader & _reader, Tavik::ColourValue & _value )
    {
        const float scale = 1.f / 255.f;

        float rgba[4];
        _reader.readPOD( rgba );

        _value = Tavik::ColourValue( rgba[3] * scale, rgba[0] * scale, rgba[1] * scale, rgba[2] * scale );
    }

    // A string value is a marker and its index in the block's string table. Kept inline, as
    // the string read below, so that a run of reads keeps its reader in registers.
    [[gnu::always_inline]] inline std::uint32_t readStringIndex( Reader & _reader )
    {
        return _reader.readStringIndex();
    }

    // The fixed-size values within a span (Reader::spans), each as its checked read above.
    [[gnu::always_inline]] inline void readSpanned( Reader & _reader, bool & _value ) noexcept
    {
        std::uint8_t value;
        _reader.readPODSpanned( value );

        _value = value != 0;
    }

    [[gnu::always_inline]] inline void readSpanned( Reader & _reader, std::uint8_t & _value ) noexcept
    {
        _reader.readPODSpanned( _value );
    }

    [[gnu::always_inline]] inline void readSpanned( Reader & _reader, std::uint16_t & _value ) noexcept
    {
        _reader.readPODSpanned( _value );
    }

    [[gnu::always_inline]] inline void readSpanned( Reader & _reader, std::uint32_t & _value ) noexcept
    {
        _reader.readPODSpanned( _value );
    }

    [[gnu::always_inline]] inline void readSpanned( Reader & _reader, float & _value ) noexcept
    {
        _reader.readPODSpanned( _value );
    }

    [[gnu::always_inline]] inline void readSpanned( Reader & _reader, mt::vec2f & _value ) noexcept
    {
        float values[2];
        _reader.readPODSpanned( values );

        _value = mt::vec2f( values[0], values[1] );
    }

    [[gnu::always_inline]] inline void readSpanned( Reader & _reader, mt::vec3f & _value ) noexcept
    {
        float values[3];
        _reader.readPODSpanned( values );

        _value = mt::vec3f( values[0], values[1], values[2] );
    }

    [[gnu::always_inline]] inline void readSpanned( Reader & _reader, mt::vec4f & _value ) noexcept
    {
        float values[4];
        _reader.readPODSpanned( values );

        _value = mt::vec4f( values[0], values[1], values[2], values[3] );
    }

    [[gnu::always_inline]] inline void readSpanned( Reader & _reader, Tavik::ColourValue & _value ) noexcept
    {
        const float scale = 1.f / 255.f;

        float rgba[4];
        _reader.readPODSpanned( rgba );

        _value = Tavik::ColourValue( rgba[3] * scale, rgba[0] * scale, rgba[1] * scale, rgba[2] * scale );
    }

    [[gnu::always_inline]] inline void readSpanned( Reader & _reader, const tessel::const_string * & _value )
    {
        _value = _reader.readTableStringSpanned();
    }

    void read( Reader & _reader, tessel::const_string & _value );

    // A string of the block's table, referred to: the table lives as long as the records that
    // keep it.
    [[gnu::always_inline]] inline void read( Reader & _reader, const tessel::const_string * & _value )
    {
        _value = _reader.readTableString();
    }

    void read( Reader & _reader, Tavik::String & _value );
    void read( Reader & _reader, Tavik::WString & _value );
    void read( Reader & _reader, char16_t & _value );
    void read( Reader & _reader, Floats & _value );
    void read( Reader & _reader, Tavik::Polygon & _value );
}
