#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace VellumWriter
{
    // Value encodings of metadata attributes.
    enum EValueType
    {
        VT_BOOL,
        VT_UINT8,
        VT_UINT16,
        VT_UINT32,
        VT_FLOAT,
        VT_VEC2F,
        VT_VEC3F,
        VT_VEC4F,
        VT_COLOURVALUE,
        VT_CONSTSTRING,
        VT_TEXT,
        VT_WSTRING,
        VT_WCHAR,
        VT_FLOATS,
        VT_POLYGON
    };

    struct SchemaAttribute
    {
        std::uint32_t id;
        const char * name;
        EValueType type;
        bool optional;
    };

    // One record type of the schema: a root, an include, a generator's family or one of its
    // kinds. The table is generated from the same schema file as the engine's readers.
    struct SchemaRecord
    {
        const char * name;
        std::uint32_t id;

        const SchemaAttribute * attributes;
        std::size_t attributeCount;

        const SchemaRecord * const * includes;
        std::size_t includeCount;

        // Of a kind: the family whose attributes come first.
        const SchemaRecord * family;
        // Of a record that holds a generator: the family.
        const SchemaRecord * generator;

        // Of a family: its kinds.
        const SchemaRecord * const * kinds;
        std::size_t kindCount;
    };

    const SchemaRecord * const * schemaRoots( std::size_t & _count );

    const SchemaRecord * findRoot( const char * _name );

    // Searches the record's own attributes and then, for a kind, its family's.
    const SchemaAttribute * findAttribute( const SchemaRecord * _record, const char * _name );
    const SchemaRecord * findInclude( const SchemaRecord * _record, const char * _name );
    const SchemaRecord * findKind( const SchemaRecord * _record, const char * _name );

    const char * valueTypeName( EValueType _type );

    // Every root with its records and their attributes, one per line, indented by nesting: what
    // a description may hold.
    std::string describeSchema();
}
