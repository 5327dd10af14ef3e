#include "DescriptionCompiler.h"

#include "MetadataFile.h"
#include "PayloadWriter.h"
#include "VellumSchema.h"

#include <expat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace VellumWriter
{
    namespace
    {
        struct Element
        {
            std::string name;
            std::vector<std::pair<std::string, std::string>> attributes;
            std::vector<std::unique_ptr<Element>> children;
            unsigned long line = 0;
            // Text between the tags, which no record holds.
            std::string text;
        };

        struct Document
        {
            std::unique_ptr<Element> root;
            std::vector<Element *> open;
            XML_Parser parser = nullptr;
        };

        void XMLCALL s_startElement( void * _user, const XML_Char * _name, const XML_Char ** _attributes )
        {
            Document * document = static_cast<Document *>(_user);

            std::unique_ptr<Element> element( new Element() );
            element->name = _name;
            element->line = XML_GetCurrentLineNumber( document->parser );

            for( const XML_Char ** attribute = _attributes; *attribute != nullptr; attribute += 2 )
            {
                element->attributes.emplace_back( attribute[0], attribute[1] );
            }

            Element * raw = element.get();

            if( document->open.empty() == true )
            {
                document->root = std::move( element );
            }
            else
            {
                document->open.back()->children.push_back( std::move( element ) );
            }

            document->open.push_back( raw );
        }

        void XMLCALL s_characterData( void * _user, const XML_Char * _text, int _length )
        {
            Document * document = static_cast<Document *>(_user);

            if( document->open.empty() == true )
            {
                return;
            }

            document->open.back()->text.append( _text, static_cast<std::size_t>(_length) );
        }

        void XMLCALL s_endElement( void * _user, const XML_Char * )
        {
            Document * document = static_cast<Document *>(_user);

            document->open.pop_back();
        }

        std::string s_at( const Element & _element )
        {
            return "line " + std::to_string( _element.line ) + ": <" + _element.name + ">";
        }

        bool s_isSeparator( char _c )
        {
            return _c == ' ' || _c == ',' || _c == '\t' || _c == '\n' || _c == '\r';
        }

        bool s_isBlank( const std::string & _text )
        {
            return std::all_of( _text.begin(), _text.end(), []( char _c ) { return _c == ' ' || _c == '\t' || _c == '\n' || _c == '\r'; } );
        }

        // A ".." step anywhere in a path, with either separator.
        bool s_climbsUp( const std::string & _path )
        {
            std::size_t begin = 0;

            for( ;; )
            {
                std::size_t end = _path.find_first_of( "/\\", begin );
                std::size_t length = (end == std::string::npos ? _path.size() : end) - begin;

                if( length == 2 && _path.compare( begin, 2, ".." ) == 0 )
                {
                    return true;
                }

                if( end == std::string::npos )
                {
                    return false;
                }

                begin = end + 1;
            }
        }

        const std::string * s_attributeValue( const Element & _element, const char * _name )
        {
            for( const std::pair<std::string, std::string> & attribute : _element.attributes )
            {
                if( attribute.first == _name )
                {
                    return &attribute.second;
                }
            }

            return nullptr;
        }

        // Numbers split by blanks or commas; false for anything that is not a whole float.
        bool s_parseFloats( const std::string & _text, std::vector<float> & _values )
        {
            const char * cursor = _text.c_str();

            for( ;; )
            {
                while( *cursor != '\0' && s_isSeparator( *cursor ) == true )
                {
                    ++cursor;
                }

                if( *cursor == '\0' )
                {
                    return true;
                }

                char * end = nullptr;
                errno = 0;
                float value = std::strtof( cursor, &end );

                if( end == cursor || errno == ERANGE || std::isfinite( value ) == false )
                {
                    return false;
                }

                if( *end != '\0' && s_isSeparator( *end ) == false )
                {
                    return false;
                }

                _values.push_back( value );
                cursor = end;
            }
        }

        bool s_parseUnsigned( const std::string & _text, std::uint32_t _max, std::uint32_t & _value )
        {
            if( _text.empty() == true || _text[0] == '-' || _text[0] == '+' || _text[0] == ' ' )
            {
                return false;
            }

            char * end = nullptr;
            errno = 0;
            unsigned long long value = std::strtoull( _text.c_str(), &end, 0 );

            if( *end != '\0' || errno == ERANGE || value > _max )
            {
                return false;
            }

            _value = static_cast<std::uint32_t>(value);

            return true;
        }

        bool s_encodeFloats( const std::string & _text, std::size_t _count, std::string & _out )
        {
            std::vector<float> values;
            if( s_parseFloats( _text, values ) == false || values.size() != _count )
            {
                return false;
            }

            for( float value : values )
            {
                PayloadWriter::f32( _out, value );
            }

            return true;
        }

        bool s_encodeValue( EValueType _type, const std::string & _text, PayloadWriter & _writer, std::string & _out )
        {
            switch( _type )
            {
            case VT_BOOL:
                {
                    if( _text == "true" || _text == "1" )
                    {
                        PayloadWriter::u8( _out, 1 );

                        return true;
                    }

                    if( _text == "false" || _text == "0" )
                    {
                        PayloadWriter::u8( _out, 0 );

                        return true;
                    }

                    return false;
                }
            case VT_UINT8:
            case VT_UINT16:
            case VT_UINT32:
                {
                    std::uint32_t max = _type == VT_UINT8 ? 0xFFu : (_type == VT_UINT16 ? 0xFFFFu : 0xFFFFFFFFu);

                    std::uint32_t value;
                    if( s_parseUnsigned( _text, max, value ) == false )
                    {
                        return false;
                    }

                    if( _type == VT_UINT8 )
                    {
                        PayloadWriter::u8( _out, static_cast<std::uint8_t>(value) );
                    }
                    else if( _type == VT_UINT16 )
                    {
                        PayloadWriter::u16( _out, static_cast<std::uint16_t>(value) );
                    }
                    else
                    {
                        PayloadWriter::u32( _out, value );
                    }

                    return true;
                }
            case VT_FLOAT:
                return s_encodeFloats( _text, 1, _out );
            case VT_VEC2F:
                return s_encodeFloats( _text, 2, _out );
            case VT_VEC3F:
                return s_encodeFloats( _text, 3, _out );
            case VT_VEC4F:
            case VT_COLOURVALUE:
                return s_encodeFloats( _text, 4, _out );
            case VT_CONSTSTRING:
                _writer.constString( _out, _text );

                return true;
            case VT_TEXT:
            case VT_WSTRING:
                PayloadWriter::text( _out, _text );

                return true;
            case VT_WCHAR:
                {
                    // One character: a lead byte and its continuation bytes.
                    if( _text.empty() == true )
                    {
                        return false;
                    }

                    std::size_t continuation = 0;
                    for( std::size_t index = 1; index != _text.size(); ++index )
                    {
                        if( (static_cast<unsigned char>(_text[index]) & 0xC0) == 0x80 )
                        {
                            ++continuation;
                        }
                    }

                    if( continuation + 1 != _text.size() )
                    {
                        return false;
                    }

                    PayloadWriter::text( _out, _text );

                    return true;
                }
            case VT_FLOATS:
            case VT_POLYGON:
                {
                    std::vector<float> values;
                    if( s_parseFloats( _text, values ) == false || values.size() > 0xFFFFFFFFu )
                    {
                        return false;
                    }

                    if( _type == VT_POLYGON && values.size() % 2 != 0 )
                    {
                        return false;
                    }

                    PayloadWriter::compact( _out, static_cast<std::uint32_t>(values.size()) );

                    for( float value : values )
                    {
                        PayloadWriter::f32( _out, value );
                    }

                    return true;
                }
            }

            return false;
        }

        class RecordEncoder
        {
        public:
            RecordEncoder( PayloadWriter & _writer, std::string & _error, std::vector<std::string> & _warnings )
                : m_writer( _writer )
                , m_error( _error )
                , m_warnings( _warnings )
            {
            }

        public:
            bool encode( const SchemaRecord * _record, const Element & _element, std::string & _out )
            {
                if( this->encodeAttributes_( _record, _element, _out ) == false )
                {
                    return false;
                }

                if( s_isBlank( _element.text ) == false )
                {
                    m_warnings.push_back( s_at( _element ) + " holds text, which is not written: values go in attributes" );
                }

                // Children of one include make one group, whatever their place among the others.
                std::vector<std::vector<const Element *>> groups( _record->includeCount );
                std::vector<std::pair<const SchemaRecord *, const Element *>> kinds;
                std::vector<std::string> names;

                for( const std::unique_ptr<Element> & child : _element.children )
                {
                    const SchemaRecord * include = findInclude( _record, child->name.c_str() );

                    if( include != nullptr )
                    {
                        groups[this->includeIndex_( _record, include )].push_back( child.get() );

                        continue;
                    }

                    const SchemaRecord * kind = findKind( _record, child->name.c_str() );

                    if( kind != nullptr )
                    {
                        if( this->checkKind_( _record, *child, names ) == false )
                        {
                            return false;
                        }

                        kinds.emplace_back( kind, child.get() );

                        continue;
                    }

                    m_error = s_at( *child ) + " is not a record of <" + _element.name + ">";

                    return false;
                }

                std::uint32_t groupCount = 0;
                for( const std::vector<const Element *> & group : groups )
                {
                    groupCount += group.empty() == true ? 0 : 1;
                }

                PayloadWriter::compact( _out, groupCount );

                for( std::size_t index = 0; index != groups.size(); ++index )
                {
                    const std::vector<const Element *> & group = groups[index];

                    if( group.empty() == true )
                    {
                        continue;
                    }

                    const SchemaRecord * include = _record->includes[index];

                    PayloadWriter::compact( _out, static_cast<std::uint32_t>(group.size()) );
                    PayloadWriter::compact( _out, include->id );

                    for( const Element * child : group )
                    {
                        if( this->encode( include, *child, _out ) == false )
                        {
                            return false;
                        }
                    }
                }

                if( kinds.empty() == true )
                {
                    PayloadWriter::compact( _out, 0 );

                    return true;
                }

                PayloadWriter::compact( _out, 1 );
                PayloadWriter::compact( _out, static_cast<std::uint32_t>(kinds.size()) );
                PayloadWriter::compact( _out, _record->generator->id );

                for( const std::pair<const SchemaRecord *, const Element *> & kind : kinds )
                {
                    PayloadWriter::compact( _out, kind.first->id );

                    if( this->encode( kind.first, *kind.second, _out ) == false )
                    {
                        return false;
                    }
                }

                return true;
            }

        protected:
            // The engine creates the resource class that Type names and reads the record as that
            // class's kind: a Type naming another kind would be read through the wrong layout.
            bool checkKind_( const SchemaRecord * _record, const Element & _kind, std::vector<std::string> & _names )
            {
                const std::string * name = s_attributeValue( _kind, "Name" );
                const std::string * type = s_attributeValue( _kind, "Type" );

                if( type != nullptr && *type != _kind.name && findKind( _record, type->c_str() ) != nullptr )
                {
                    m_error = s_at( _kind ) + " has Type '" + *type + "', another kind: give a " + _kind.name + " the Type " + _kind.name;

                    return false;
                }

                if( name == nullptr )
                {
                    m_warnings.push_back( s_at( _kind ) + " has no Name: the engine finds resources by name" );
                }
                else if( std::find( _names.begin(), _names.end(), *name ) != _names.end() )
                {
                    m_warnings.push_back( s_at( _kind ) + " Name '" + *name + "' is used before in this block: the engine finds the first only" );
                }
                else
                {
                    _names.push_back( *name );
                }

                if( type == nullptr )
                {
                    m_warnings.push_back( s_at( _kind ) + " has no Type: the engine cannot create it" );
                }

                return true;
            }

            std::size_t includeIndex_( const SchemaRecord * _record, const SchemaRecord * _include ) const
            {
                for( std::size_t index = 0; index != _record->includeCount; ++index )
                {
                    if( _record->includes[index] == _include )
                    {
                        return index;
                    }
                }

                return 0;
            }

            bool encodeAttributes_( const SchemaRecord * _record, const Element & _element, std::string & _out )
            {
                std::vector<std::pair<const SchemaAttribute *, const std::string *>> attributes;

                for( const std::pair<std::string, std::string> & attribute : _element.attributes )
                {
                    const SchemaAttribute * schema = findAttribute( _record, attribute.first.c_str() );

                    if( schema == nullptr )
                    {
                        m_error = s_at( _element ) + " has no attribute '" + attribute.first + "'";

                        return false;
                    }

                    if( std::strstr( schema->name, "Path" ) != nullptr && s_climbsUp( attribute.second ) == true )
                    {
                        m_warnings.push_back( s_at( _element ) + " attribute '" + attribute.first + "': '" + attribute.second + "' has a '..' step: paths are looked up inside the pak" );
                    }

                    attributes.emplace_back( schema, &attribute.second );
                }

                std::sort( attributes.begin(), attributes.end(), []( const auto & _a, const auto & _b )
                {
                    return _a.first->id < _b.first->id;
                } );

                PayloadWriter::compact( _out, static_cast<std::uint32_t>(attributes.size()) );

                for( const std::pair<const SchemaAttribute *, const std::string *> & attribute : attributes )
                {
                    PayloadWriter::compact( _out, attribute.first->id );

                    if( s_encodeValue( attribute.first->type, *attribute.second, m_writer, _out ) == false )
                    {
                        m_error = s_at( _element ) + " attribute '" + attribute.first->name + "': '" + *attribute.second + "' is not a " + valueTypeName( attribute.first->type );

                        return false;
                    }
                }

                return true;
            }

        protected:
            PayloadWriter & m_writer;
            std::string & m_error;
            std::vector<std::string> & m_warnings;
        };
    }

    bool DescriptionCompiler::compilePayload( const std::string & _xml, std::string & _payload )
    {
        m_error.clear();
        m_warnings.clear();

        Document document;

        XML_Parser parser = XML_ParserCreate( "UTF-8" );

        if( parser == nullptr )
        {
            m_error = "out of memory";

            return false;
        }

        document.parser = parser;

        XML_SetUserData( parser, &document );
        XML_SetElementHandler( parser, &s_startElement, &s_endElement );
        XML_SetCharacterDataHandler( parser, &s_characterData );

        if( _xml.size() > static_cast<std::size_t>(INT_MAX) || XML_Parse( parser, _xml.data(), static_cast<int>(_xml.size()), 1 ) == XML_STATUS_ERROR )
        {
            m_error = "line " + std::to_string( XML_GetCurrentLineNumber( parser ) ) + ": " + XML_ErrorString( XML_GetErrorCode( parser ) );

            XML_ParserFree( parser );

            return false;
        }

        XML_ParserFree( parser );

        const Element & rootElement = *document.root;

        const SchemaRecord * root = findRoot( rootElement.name.c_str() );

        if( root == nullptr )
        {
            m_error = s_at( rootElement ) + " is not a root (DataBlock, Pak, Font, Texts, KeyFramesPack)";

            return false;
        }

        PayloadWriter writer;
        std::string record;

        RecordEncoder encoder( writer, m_error, m_warnings );

        if( encoder.encode( root, rootElement, record ) == false )
        {
            return false;
        }

        _payload = writer.payload( root->id, record );

        return true;
    }

    bool DescriptionCompiler::compileFile( const std::string & _xml, std::string & _file )
    {
        std::string payload;
        if( this->compilePayload( _xml, payload ) == false )
        {
            return false;
        }

        if( makeMetadataFile( payload, _file ) == false )
        {
            m_error = "the payload does not compress";

            return false;
        }

        return true;
    }
}
