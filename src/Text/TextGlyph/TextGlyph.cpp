/*
 * Loads a glyph set from an XML file. initialize reads the file into a cache buffer and scans it,
 * and a GlyphFileReader turns each element into calls on the TextGlyph. A "font" element of type
 * GHL marks the file valid, and "description" and "metrics" set the sizes. Each "char" adds a
 * glyph, and "kerning" elements attach to the char read just before them. Glyphs live in a tree
 * keyed by code, and codes below direct_count also get a slot in a flat table so lookup needs no
 * search.
 */
#include "Text/TextGlyph/TextGlyph.h"

#include "Text/TextFile/TextFile.h"
#include "Text/TextUtf8/TextUtf8.h"
#include "Text/TextXmlScanner/TextXmlScanner.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stream/CacheMemoryBuffer.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace Tavik
{
    namespace
    {
        // A type of its own, so that the tree's walks call it inline.
        struct CodeOf
        {
            std::uint32_t operator () ( const TextGlyphChar & _char ) const
            {
                return _char.getCode();
            }
        };

        // The code of the first character of _text; false when there is none or it is 0.
        bool s_firstCode( const char * _text, std::uint32_t & _code )
        {
            // The decode runs from the start with the string's end as its bound; only the first
            // code is used and the rest of the text is ignored.
            const char * it = _text;
            std::uint32_t code = 0;

            if( Helper::utf8NextCode( it, _text + std::strlen( _text ), code ) != TUE_OK )
            {
                _code = 0;

                return false;
            }

            _code = code;

            // A decoded 0 also counts as failure, so both "" and an id whose first code is 0 give
            // false with _code 0.
            return code != 0;
        }

        // A buffer of "CacheService" for the file's bytes, given back when reading ends.
        class CacheTextMemory
            : public TextFileMemory
        {
        public:
            explicit CacheTextMemory( ServiceProviderInterface * _serviceProvider )
                : m_serviceProvider( _serviceProvider )
            {
            }

            char * allocate( std::uint32_t _size ) override
            {
                // Each call replaces the buffer; readTextFile calls it once, with the file size
                // plus one.
                m_buffer.reset( new CacheMemoryBuffer( m_serviceProvider, _size, "TextGlyph" ) );

                return static_cast<char *>(m_buffer->getMemory());
            }

            char * text() const
            {
                // This is valid only after allocate. The buffer, and every pointer into it, ends
                // when this object does.
                return static_cast<char *>(m_buffer->getMemory());
            }

        private:
            ServiceProviderInterface * m_serviceProvider;
            std::unique_ptr<CacheMemoryBuffer> m_buffer;
        };

        // The elements of one glyph file, in file order.
        class GlyphFileReader
            : public TextXmlListener
        {
        public:
            GlyphFileReader( TextGlyph * _glyph, ServiceProviderInterface * _serviceProvider, const tessel::const_string & _pak, const tessel::const_string & _path )
                : m_glyph( _glyph )
                , m_serviceProvider( _serviceProvider )
                , m_pak( _pak )
                , m_path( _path )
            {
            }

        public:
            // True once a font element with type "GHL" has been seen anywhere in the file.
            bool isValid() const
            {
                return m_valid;
            }

        protected:
            void onXmlElement( const char * _name, const tessel::xml_attributes & _attributes, const TextXmlFlaws & _flaws ) override
            {
                // A malformed element is not read at all; notTaken_ still clears m_last when that
                // element was a char.
                if( _flaws.malformed == true )
                {
                    Helper::logMalformedElement( m_serviceProvider, "TextGlyph::initialize", m_pak, m_path, _name, _flaws );

                    this->notTaken_( _name );

                    return;
                }

                // An element with more attributes than xml_attributes_max had some of them
                // dropped, so it is refused whole rather than read in part.
                if( _flaws.passedOver != 0 )
                {
                    LOGGER_ERROR( m_serviceProvider )("TextGlyph::initialize %s:%s invalid element %s with more than %u attributes"
                        , m_pak.c_str()
                        , m_path.c_str()
                        , _name
                        , tessel::xml_attributes_max
                        );

                    this->notTaken_( _name );

                    return;
                }

                // Read as written, but likely not as meant by hand: worth a look.
                if( _flaws.unusual == true )
                {
                    Helper::logUnusualElement( m_serviceProvider, "TextGlyph::initialize", m_pak, m_path, _name, _flaws );
                }

                // Names are matched exactly, and elements of any other name are passed over
                // without a log line.
                if( std::strcmp( _name, "font" ) == 0 )
                {
                    this->readFont_( _attributes );
                }
                else if( std::strcmp( _name, "description" ) == 0 )
                {
                    this->readDescription_( _attributes );
                }
                else if( std::strcmp( _name, "metrics" ) == 0 )
                {
                    this->readMetrics_( _attributes );
                }
                else if( std::strcmp( _name, "char" ) == 0 )
                {
                    this->readChar_( _attributes );
                }
                else if( std::strcmp( _name, "kerning" ) == 0 )
                {
                    this->readKerning_( _attributes );
                }
            }

        protected:
            void readFont_( const tessel::xml_attributes & _attributes )
            {
                for( std::uint32_t index = 0; index != _attributes.count; ++index )
                {
                    // Any font element may set the flag and none clears it, so one matching
                    // element is enough.
                    if( std::strcmp( _attributes.names[index], "type" ) == 0 && std::strcmp( _attributes.values[index], "GHL" ) == 0 )
                    {
                        m_valid = true;
                    }
                }
            }

            void readDescription_( const tessel::xml_attributes & _attributes )
            {
                for( std::uint32_t index = 0; index != _attributes.count; ++index )
                {
                    const char * value = _attributes.values[index];

                    if( std::strcmp( _attributes.names[index], "size" ) == 0 )
                    {
                        float size = 0.f;
                        // On a failed read, size stays 0 and is still set, after the log line.
                        if( std::sscanf( value, "%f", &size ) != 1 )
                        {
                            this->logRead_( "size", value );
                        }

                        m_glyph->setSize( size );
                    }
                }
            }

            void readMetrics_( const tessel::xml_attributes & _attributes )
            {
                for( std::uint32_t index = 0; index != _attributes.count; ++index )
                {
                    const char * name = _attributes.names[index];
                    const char * value = _attributes.values[index];

                    float number = 0.f;

                    // Each metric is set even when its value fails to read, and it is then 0.
                    // Attributes with other names are ignored.
                    if( std::strcmp( name, "ascender" ) == 0 )
                    {
                        this->scan_( value, "ascender", number );
                        m_glyph->setAscender( number );
                    }
                    else if( std::strcmp( name, "height" ) == 0 )
                    {
                        this->scan_( value, "height", number );
                        m_glyph->setHeight( number );
                    }
                    else if( std::strcmp( name, "descender" ) == 0 )
                    {
                        this->scan_( value, "descender", number );
                        m_glyph->setDescender( number );
                    }
                }
            }

            void readChar_( const tessel::xml_attributes & _attributes )
            {
                float advance = 0.f;
                mt::vec2f offset( 0.f, 0.f );
                mt::vec4f rect( 0.f, 0.f, 0.f, 0.f );
                // These defaults stand in for absent attributes: zero metrics and an empty id.
                const char * id = "";

                for( std::uint32_t index = 0; index != _attributes.count; ++index )
                {
                    const char * name = _attributes.names[index];
                    const char * value = _attributes.values[index];

                    if( std::strcmp( name, "advance" ) == 0 )
                    {
                        if( std::sscanf( value, "%f", &advance ) != 1 )
                        {
                            this->logRead_( "width", value );
                        }
                    }
                    else if( std::strcmp( name, "offset" ) == 0 )
                    {
                        if( std::sscanf( value, "%f %f", &offset.x, &offset.y ) != 2 )
                        {
                            this->logRead_( "offset", value );
                        }
                    }
                    else if( std::strcmp( name, "rect" ) == 0 )
                    {
                        if( std::sscanf( value, "%f %f %f %f", &rect.x, &rect.y, &rect.z, &rect.w ) != 4 )
                        {
                            this->logRead_( "rect", value );
                        }
                    }
                    else if( std::strcmp( name, "id" ) == 0 )
                    {
                        id = value;
                    }
                }

                std::uint32_t code = 0;
                if( s_firstCode( id, code ) == false )
                {
                    LOGGER_ERROR( m_serviceProvider )("TextGlyph::initialize %s:%s invalid utf8 id %s"
                        , m_pak.c_str()
                        , m_path.c_str()
                        , id
                        );
                }

                // rect holds x, y, width, height as read.
                mt::vec4f imageRect( rect.x, rect.y, rect.x + rect.z, rect.y + rect.w );
                // With rect "4 8 10 12", the corners above are 4, 8, 14, 20 and the size is 10 by
                // 12.
                mt::vec2f size( rect.z, rect.w );
                // The y offset is measured from the ascender, so the metrics element must come
                // before the chars. With ascender 20 and an offset y of 15, the glyph's y offset
                // is 5.
                mt::vec2f glyphOffset( offset.x, m_glyph->getAscender() - offset.y );

                // A duplicate code gives null here, so the kernings that follow are reported
                // rather than added to the earlier char.
                m_last = m_glyph->addGlyphChar( code, imageRect, glyphOffset, advance, size );
            }

            void readKerning_( const tessel::xml_attributes & _attributes )
            {
                float advance = 0.f;
                std::uint32_t code = 0xFFFFFFFF;

                for( std::uint32_t index = 0; index != _attributes.count; ++index )
                {
                    const char * name = _attributes.names[index];
                    const char * value = _attributes.values[index];

                    if( std::strcmp( name, "advance" ) == 0 )
                    {
                        this->scan_( value, "advance", advance );
                    }
                    else if( std::strcmp( name, "id" ) == 0 )
                    {
                        if( s_firstCode( value, code ) == false )
                        {
                            LOGGER_ERROR( m_serviceProvider )("TextGlyph::initialize %s:%s invalid utf8 code %s"
                                , m_pak.c_str()
                                , m_path.c_str()
                                , value
                                );
                        }
                    }
                }

                // m_last is the char added by the latest char element. It is null before any char
                // and after a char that was refused or duplicated.
                if( m_last == nullptr )
                {
                    LOGGER_ERROR( m_serviceProvider )("TextGlyph::initialize %s:%s invalid kerning m_glyphChar is nullptr"
                        , m_pak.c_str()
                        , m_path.c_str()
                        );

                    return;
                }

                // The kerning goes to the char before it in the file, paired with its id's code as
                // the next character.
                m_last->addKerning( code, advance );
            }

        protected:
            // A char not taken leaves no glyph behind it, as a duplicate does: the kernings that
            // follow it are reported, not added to the glyph read before it.
            void notTaken_( const char * _name )
            {
                if( std::strcmp( _name, "char" ) == 0 )
                {
                    m_last = nullptr;
                }
            }

            // The value is left as it was when it does not read, and every call site passes 0.
            void scan_( const char * _value, const char * _what, float & _number )
            {
                if( std::sscanf( _value, "%f", &_number ) != 1 )
                {
                    this->logRead_( _what, _value );
                }
            }

            void logRead_( const char * _what, const char * _value )
            {
                LOGGER_ERROR( m_serviceProvider )("TextGlyph::initialize %s:%s invalid read %s %s"
                    , m_pak.c_str()
                    , m_path.c_str()
                    , _what
                    , _value
                    );
            }

        protected:
            TextGlyph * m_glyph;
            ServiceProviderInterface * m_serviceProvider;
            // These are references to the caller's strings, so the reader must not outlive the pak
            // and path it was built with.
            const tessel::const_string & m_pak;
            const tessel::const_string & m_path;

            TextGlyphChar * m_last = nullptr;
            bool m_valid = false;
        };
    }

    // m_direct starts all null, so find gives null for any low code that was never added.
    TextGlyph::TextGlyph()
        : m_serviceProvider( nullptr )
        , m_size( 0.f )
        , m_height( 0.f )
        , m_ascender( 0.f )
        , m_descender( 0.f )
        , m_direct{}
    {
    }

    TextGlyph::~TextGlyph()
    {
    }

    bool TextGlyph::initialize( ServiceProviderInterface * _serviceProvider, const tessel::const_string & _locale, const tessel::const_string & _pak, const tessel::const_string & _path )
    {
        m_serviceProvider = _serviceProvider;
        m_locale = _locale;

        // The buffer lives only for this call. The reader turns each value it needs into numbers
        // inside its callbacks, so nothing points into the text afterwards.
        CacheTextMemory memory( m_serviceProvider );

        std::uint32_t size = 0;
        if( Helper::readTextFile( m_serviceProvider, "TextGlyph::initialize", _pak, _path, &memory, &size ) == false )
        {
            return false;
        }

        GlyphFileReader reader( this, m_serviceProvider, _pak, _path );

        if( Helper::scanTextFile( m_serviceProvider, "TextGlyph::initialize", _pak, _path, memory.text(), size, &reader ) == false )
        {
            return false;
        }

        // A file that scanned without error still fails when it has no GHL font element.
        if( reader.isValid() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("TextGlyph::initialize invalid glyph format %s:%s"
                , _pak.c_str()
                , _path.c_str()
                );

            return false;
        }

        return true;
    }

    TextGlyphChar * TextGlyph::addGlyphChar( std::uint32_t _code, const mt::vec4f & _rect, const mt::vec2f & _offset, float _advance, const mt::vec2f & _size )
    {
        // Codes are unique: a second char with the same code is refused and logged, and the first
        // is kept.
        if( m_chars.find( _code, CodeOf() ) != nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("TextGlyph::addGlyphChar code %d alredy exist!"
                , _code
                );

            return nullptr;
        }

        // The tree creates the node, and it is set up before insert because the tree orders nodes
        // by the code that CodeOf reads.
        TextGlyphChar * glyphChar = m_chars.createNode();

        glyphChar->setup( _code, _rect, _offset, _advance, _size );

        m_chars.insert( glyphChar, CodeOf() );

        // Low codes also get a table slot, which find uses instead of the tree.
        if( _code < direct_count )
        {
            m_direct[_code] = glyphChar;
        }

        return glyphChar;
    }

    const TextGlyphChar * TextGlyph::find( std::uint32_t _code ) const
    {
        // Below direct_count the table's answer is final, null included, and the tree is not
        // searched. This holds because addGlyphChar puts each such code in both.
        if( _code < direct_count )
        {
            return m_direct[_code];
        }

        return m_chars.find( _code, CodeOf() );
    }

    void TextGlyph::setSize( float _size )
    {
        m_size = _size;
    }

    float TextGlyph::getSize() const
    {
        return m_size;
    }

    void TextGlyph::setHeight( float _height )
    {
        m_height = _height;
    }

    float TextGlyph::getHeight() const
    {
        return m_height;
    }

    void TextGlyph::setAscender( float _ascender )
    {
        // Later char elements read this value when they place their y offsets.
        m_ascender = _ascender;
    }

    float TextGlyph::getAscender() const
    {
        return m_ascender;
    }

    void TextGlyph::setDescender( float _descender )
    {
        m_descender = _descender;
    }

    float TextGlyph::getDescender() const
    {
        return m_descender;
    }
}
