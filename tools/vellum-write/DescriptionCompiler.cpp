/*
 * Turns an XML description into the binary payload the engine reads. compile_ parses the XML into
 * an element tree, sends a FramePack root to its own compiler, and otherwise finds the schema root
 * for the element's name and has RecordEncoder write it recursively, after which
 * PayloadWriter::payload wraps the record with the root's id. compileFile then packs the payload
 * in the frame-pack or metadata container. The first fatal problem goes to m_error and ends the
 * compile, problems that still let it finish gather in m_warnings, and both are reset at the start
 * of each compile.
 */
#include "vellum-write/DescriptionCompiler.h"

#include "vellum-write/FramePackCompiler.h"
#include "vellum-write/MetadataFile.h"
#include "vellum-write/PayloadWriter.h"
#include "vellum-write/VellumSchema.h"
#include "vellum-write/XmlDescription.h"

#include <algorithm>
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
        std::string s_at( const XmlElement & _element )
        {
            return describeElement( _element );
        }

        // Empty text counts as blank, so an element without text raises no warning.
        bool s_isBlank( const std::string & _text )
        {
            return std::all_of( _text.begin(), _text.end(), []( char _c ) { return _c == ' ' || _c == '\t' || _c == '\n' || _c == '\r'; } );
        }

        // A ".." step anywhere in a path, with either separator.
        bool s_climbsUp( const std::string & _path )
        {
            // Splits at every '/' or '\\' and tests each step: "a/../b" and "a\\.." climb, "..a"
            // and "a.." do not, and an empty path gives one empty step and false.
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

        // The text must give exactly _count values, so two values fail where three are needed;
        // they are then written as f32 with no count before them.
        bool s_encodeFloats( const std::string & _text, std::size_t _count, std::string & _out )
        {
            std::vector<float> values;
            if( parseFloats( _text, values ) == false || values.size() != _count )
            {
                return false;
            }

            for( float value : values )
            {
                PayloadWriter::f32( _out, value );
            }

            return true;
        }

        // Writes one attribute value in the form its type takes in the payload; on false the
        // caller reports the text as not of that type.
        bool s_encodeValue( EValueType _type, const std::string & _text, PayloadWriter & _writer, std::string & _out )
        {
            switch( _type )
            {
            case VT_BOOL:
                {
                    bool value = false;
                    if( parseBool( _text, value ) == false )
                    {
                        return false;
                    }

                    PayloadWriter::u8( _out, value == true ? 1 : 0 );

                    return true;
                }
            case VT_UINT8:
            case VT_UINT16:
            case VT_UINT32:
                {
                    // The largest value of the width written below is passed to parseUnsigned as
                    // its limit, e.g. 0xFF for VT_UINT8.
                    std::uint32_t max = _type == VT_UINT8 ? 0xFFu : (_type == VT_UINT16 ? 0xFFFFu : 0xFFFFFFFFu);

                    std::uint32_t value;
                    if( parseUnsigned( _text, max, value ) == false )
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
            // Constant strings are the only values written through the writer instance; every
            // other case uses PayloadWriter's static writers.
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

                    // Counts the bytes after the first that have the 10xxxxxx continuation
                    // pattern; one character means all of them do. "é" as C3 A9 gives 1 + 1 = 2
                    // and passes, "ab" gives 0 + 1, not 2, and fails. The lead byte itself is not
                    // examined.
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
                    if( parseFloats( _text, values ) == false || values.size() > 0xFFFFFFFFu )
                    {
                        return false;
                    }

                    // A polygon needs an even number of values: five fail, six pass. An empty list
                    // passes and is written as a count of 0.
                    if( _type == VT_POLYGON && values.size() % 2 != 0 )
                    {
                        return false;
                    }

                    // A count comes first, unlike the fixed-size vectors above, which carry none.
                    PayloadWriter::compact( _out, static_cast<std::uint32_t>(values.size()) );

                    for( float value : values )
                    {
                        PayloadWriter::f32( _out, value );
                    }

                    return true;
                }
            }

            // Reached for any type the switch does not handle.
            return false;
        }

        // Writes one record and, recursively, its children. It holds references to the caller's
        // writer, error and warnings, which must outlive it.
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
            // Layout: the attributes, then the include groups, then an optional block of kinds.
            // The first error stops encoding and leaves _out partly written; compile_ keeps that
            // in a local string.
            bool encode( const SchemaRecord * _record, const XmlElement & _element, std::string & _out )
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
                std::vector<std::vector<const XmlElement *>> groups( _record->includeCount );
                // Kinds keep their document order; names gathers only this element's Name values,
                // so duplicates are judged per block.
                std::vector<std::pair<const SchemaRecord *, const XmlElement *>> kinds;
                std::vector<std::string> names;

                for( const std::unique_ptr<XmlElement> & child : _element.children )
                {
                    // Includes are tried first, so a child name that is both an include and a kind
                    // is grouped as an include.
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

                // Only non-empty groups are counted and written; an include with no children
                // leaves nothing in the payload.
                std::uint32_t groupCount = 0;
                for( const std::vector<const XmlElement *> & group : groups )
                {
                    groupCount += group.empty() == true ? 0 : 1;
                }

                PayloadWriter::compact( _out, groupCount );

                for( std::size_t index = 0; index != groups.size(); ++index )
                {
                    const std::vector<const XmlElement *> & group = groups[index];

                    if( group.empty() == true )
                    {
                        continue;
                    }

                    const SchemaRecord * include = _record->includes[index];

                    // Each group is its child count, the include's id, then each child's record in
                    // document order.
                    PayloadWriter::compact( _out, static_cast<std::uint32_t>(group.size()) );
                    PayloadWriter::compact( _out, include->id );

                    for( const XmlElement * child : group )
                    {
                        if( this->encode( include, *child, _out ) == false )
                        {
                            return false;
                        }
                    }
                }

                // One compact flag tells whether a block of kinds follows: 0 ends the record.
                if( kinds.empty() == true )
                {
                    PayloadWriter::compact( _out, 0 );

                    return true;
                }

                PayloadWriter::compact( _out, 1 );
                PayloadWriter::compact( _out, static_cast<std::uint32_t>(kinds.size()) );
                // The generator id is written once for the block and each kind then carries its
                // own id; the generator is read only when at least one child matched a kind.
                PayloadWriter::compact( _out, _record->generator->id );

                for( const std::pair<const SchemaRecord *, const XmlElement *> & kind : kinds )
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
            bool checkKind_( const SchemaRecord * _record, const XmlElement & _kind, std::vector<std::string> & _names )
            {
                const std::string * name = _kind.attribute( "Name" );
                const std::string * type = _kind.attribute( "Type" );

                // Only a Type naming a different kind of this record is an error: <A Type="B">
                // fails when B is also a kind here, while a Type equal to the element's name, or
                // naming no kind here, passes.
                if( type != nullptr && *type != _kind.name && findKind( _record, type->c_str() ) != nullptr )
                {
                    m_error = s_at( _kind ) + " has Type '" + *type + "', another kind: give a " + _kind.name + " the Type " + _kind.name;

                    return false;
                }

                // A missing or repeated Name and a missing Type are warnings only: the record is
                // still written.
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
                    // Only the first use of a name is kept, so each later repeat warns.
                    _names.push_back( *name );
                }

                if( type == nullptr )
                {
                    m_warnings.push_back( s_at( _kind ) + " has no Type: the engine cannot create it" );
                }

                return true;
            }

            // Position of _include in _record->includes, which picks its group; 0 when it is not
            // among them.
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

            // Every attribute must be in the record's schema. Pointers into _element.attributes
            // are kept, so _element must stay alive until the values are written.
            bool encodeAttributes_( const SchemaRecord * _record, const XmlElement & _element, std::string & _out )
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

                    // Any attribute whose schema name contains "Path" is checked for '..' steps;
                    // finding one gives a warning only.
                    if( std::strstr( schema->name, "Path" ) != nullptr && s_climbsUp( attribute.second ) == true )
                    {
                        m_warnings.push_back( s_at( _element ) + " attribute '" + attribute.first + "': '" + attribute.second + "' has a '..' step: paths are looked up inside the pak" );
                    }

                    attributes.emplace_back( schema, &attribute.second );
                }

                // Sorting by schema id makes the bytes independent of the attributes' order in the
                // XML.
                std::sort( attributes.begin(), attributes.end(), []( const auto & _a, const auto & _b )
                {
                    return _a.first->id < _b.first->id;
                } );

                // A count, then for each attribute its id followed by its value.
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
            // References rather than copies: writes through them land in the DescriptionCompiler's
            // own error and warnings.
            PayloadWriter & m_writer;
            std::string & m_error;
            std::vector<std::string> & m_warnings;
        };
    }

    // The same compile without the container; the frame-pack flag is dropped.
    bool DescriptionCompiler::compilePayload( const std::string & _xml, std::string & _payload )
    {
        bool framePack = false;

        return this->compile_( _xml, _payload, framePack );
    }

    bool DescriptionCompiler::compile_( const std::string & _xml, std::string & _payload, bool & _framePack )
    {
        // Cleared first, so messages from an earlier compile are not carried into this one.
        m_error.clear();
        m_warnings.clear();

        std::unique_ptr<XmlElement> rootElement;

        if( parseXmlDescription( _xml, rootElement, m_error ) == false )
        {
            return false;
        }

        // Decided by element name before any schema lookup, so a FramePack root never reaches
        // findRoot.
        _framePack = rootElement->name == "FramePack";

        if( _framePack == true )
        {
            return compileFramePackPayload( *rootElement, _payload, m_error );
        }

        const SchemaRecord * root = findRoot( rootElement->name.c_str() );

        if( root == nullptr )
        {
            m_error = s_at( *rootElement ) + " is not a root (DataBlock, Pak, Font, Texts, KeyFramesPack, FramePack)";

            return false;
        }

        PayloadWriter writer;
        std::string record;

        RecordEncoder encoder( writer, m_error, m_warnings );

        if( encoder.encode( root, *rootElement, record ) == false )
        {
            return false;
        }

        // On this path _payload is assigned only here, so a failed encode leaves its old contents
        // in place.
        _payload = writer.payload( root->id, record );

        return true;
    }

    bool DescriptionCompiler::compileFile( const std::string & _xml, std::string & _file )
    {
        std::string payload;
        bool framePack = false;

        if( this->compile_( _xml, payload, framePack ) == false )
        {
            return false;
        }

        // The flag set by compile_ chooses the container; any false from either maker is reported
        // as a compression failure.
        const bool compressed = framePack == true
            ? makeFramePackFile( payload, _file )
            : makeMetadataFile( payload, _file );

        if( compressed == false )
        {
            m_error = "the payload does not compress";

            return false;
        }

        return true;
    }
}
