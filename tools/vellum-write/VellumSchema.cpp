/*
 * Looks up records and attributes in the generated schema table by name, and renders the whole
 * table as indented text for the help output. Every lookup is a linear scan that compares names
 * with strcmp and returns the first match, or null when nothing matches. Attribute lookup follows
 * the family links, so a kind sees its family's attributes after its own. describeSchema starts at
 * each root and recurses through includes and, where a record holds a generator, through that
 * family's kinds.
 */
#include "vellum-write/VellumSchema.h"

#include <cstring>

namespace VellumWriter
{
    const SchemaRecord * findRoot( const char * _name )
    {
        // Set by schemaRoots to the number of entries in the returned array.
        std::size_t count = 0;
        const SchemaRecord * const * roots = schemaRoots( count );

        for( std::size_t index = 0; index != count; ++index )
        {
            if( std::strcmp( roots[index]->name, _name ) == 0 )
            {
                return roots[index];
            }
        }

        return nullptr;
    }

    const SchemaAttribute * findAttribute( const SchemaRecord * _record, const char * _name )
    {
        // Own attributes are searched first, then each record along the family links, so a name on
        // the kind shadows the same name on its family.
        for( const SchemaRecord * record = _record; record != nullptr; record = record->family )
        {
            for( std::size_t index = 0; index != record->attributeCount; ++index )
            {
                if( std::strcmp( record->attributes[index].name, _name ) == 0 )
                {
                    // Points into the static table, so the result needs no freeing.
                    return record->attributes + index;
                }
            }
        }

        return nullptr;
    }

    // _record is dereferenced without a check, so it must not be null; only its direct includes
    // are searched, not nested ones.
    const SchemaRecord * findInclude( const SchemaRecord * _record, const char * _name )
    {
        for( std::size_t index = 0; index != _record->includeCount; ++index )
        {
            if( std::strcmp( _record->includes[index]->name, _name ) == 0 )
            {
                return _record->includes[index];
            }
        }

        return nullptr;
    }

    // Takes the record that holds the generator, not the family itself, and searches that family's
    // kinds; a record without a generator has no kinds and yields null.
    const SchemaRecord * findKind( const SchemaRecord * _record, const char * _name )
    {
        const SchemaRecord * family = _record->generator;

        if( family == nullptr )
        {
            return nullptr;
        }

        for( std::size_t index = 0; index != family->kindCount; ++index )
        {
            if( std::strcmp( family->kinds[index]->name, _name ) == 0 )
            {
                return family->kinds[index];
            }
        }

        return nullptr;
    }

    const char * valueTypeName( EValueType _type )
    {
        switch( _type )
        {
        case VT_BOOL: return "bool";
        case VT_UINT8: return "uint8";
        case VT_UINT16: return "uint16";
        case VT_UINT32: return "uint32";
        case VT_FLOAT: return "float";
        case VT_VEC2F: return "vec2f";
        case VT_VEC3F: return "vec3f";
        case VT_VEC4F: return "vec4f";
        case VT_COLOURVALUE: return "ColourValue";
        case VT_CONSTSTRING: return "ConstString";
        case VT_TEXT: return "text";
        case VT_WSTRING: return "WString";
        case VT_WCHAR: return "WChar";
        case VT_FLOATS: return "Floats";
        case VT_POLYGON: return "Polygon";
        }

        // Reached only for a value outside the listed cases.
        return "?";
    }

    namespace
    {
        // Writes attributes first, then each include as "<name>" with its contents two spaces
        // deeper, then the generator's kinds the same way. With _pad "  " and an include Image,
        // the line is "  <Image>" and Image's attributes follow at four spaces.
        void s_describeRecord( const SchemaRecord * _record, const std::string & _pad, std::string & _out )
        {
            for( std::size_t index = 0; index != _record->attributeCount; ++index )
            {
                const SchemaAttribute & attribute = _record->attributes[index];

                _out += _pad + attribute.name + "  " + valueTypeName( attribute.type ) + (attribute.optional == true ? ", optional" : "") + "\n";
            }

            for( std::size_t index = 0; index != _record->includeCount; ++index )
            {
                _out += _pad + "<" + _record->includes[index]->name + ">\n";
                s_describeRecord( _record->includes[index], _pad + "  ", _out );
            }

            const SchemaRecord * family = _record->generator;

            if( family == nullptr )
            {
                return;
            }

            // The family's attribute names are listed once on this header line rather than under
            // each kind; with attributes A and B it reads "resources, each of these kinds with A
            // and B:".
            _out += _pad + "resources, each of these kinds with";
            for( std::size_t index = 0; index != family->attributeCount; ++index )
            {
                _out += std::string( index == 0 ? " " : " and " ) + family->attributes[index].name;
            }
            _out += ":\n";

            for( std::size_t index = 0; index != family->kindCount; ++index )
            {
                _out += _pad + "<" + family->kinds[index]->name + ">\n";
                s_describeRecord( family->kinds[index], _pad + "  ", _out );
            }
        }
    }

    std::string describeSchema()
    {
        std::string out;

        std::size_t count = 0;
        const SchemaRecord * const * roots = schemaRoots( count );

        for( std::size_t index = 0; index != count; ++index )
        {
            out += std::string( "<" ) + roots[index]->name + ">\n";
            // Roots sit at no indent, so their contents start at two spaces.
            s_describeRecord( roots[index], "  ", out );
        }

        return out;
    }
}
