/*
 * Checks how a metadata record is read from a payload. Each record is an attribute count with (id,
 * value) pairs, then include groups as (count, include id, children), then generator groups as
 * (count, family id, then a concrete id before each child). Payloads are built by hand from
 * compact numbers and PayloadWriter values, and loaded through ResourcesEnvironment::loadPayload
 * into a Meta_Font or a Meta_DataBlock, whose getters show what was imported. Good records must
 * fill in defaults and keep file order. Each broken structure must fail the load, log the parse
 * error and leave the record with no children.
 */
#include "Support/Resources/ResourcesEnvironment.h"

#include "vellum-write/PayloadWriter.h"

#include "Resources/Vellum/Meta_DataBlock.h"
#include "Resources/Vellum/Meta_Font.h"
#include "Resources/Vellum/Meta_Pak.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using DovalineTest::ResourcesEnvironment;
using VellumWriter::PayloadWriter;

namespace
{
    // The line the loader logs when a record does not parse; failing cases look for it after
    // clearing the logger.
    const std::string s_parseError = "LoaderEngine::loadBinary invlid parse (error)";

    // Compact encoding of one number through the writer: one byte below 255, otherwise 0xFF and
    // four more bytes. Every hand-built count and id here uses the same form the loader reads.
    std::string c( std::uint32_t _value )
    {
        std::string out;
        PayloadWriter::compact( out, _value );

        return out;
    }

    // A font payload (no strings) with the given root record bytes.
    std::string fontPayload( const std::string & _record )
    {
        PayloadWriter writer;

        // Root id 3 marks the payload as a font's; with no strings entered in this writer, the
        // payload's string table is empty.
        return writer.payload( 3, _record );
    }

    // A Meta_Char with only its code.
    std::string charRecord( std::uint32_t _code )
    {
        // One attribute, id 4, holding the code as four raw bytes; the two zeros after it are the
        // char's include and generator group counts.
        std::string out = c( 1 ) + c( 4 );
        PayloadWriter::u32( out, _code );

        return out + c( 0 ) + c( 0 );
    }
}

TEST( LedgrinMetadata, ThreeZeroCountsAreAnEmptyRecord )
{
    Vellum::Meta_Font font;
    // The three zeros are the attribute, include-group and generator-group counts, so nothing is
    // set and Height stays at 0.
    ASSERT_TRUE( ResourcesEnvironment::loadPayload( fontPayload( c( 0 ) + c( 0 ) + c( 0 ) ), &font ) );

    EXPECT_EQ( 0.f, font.get_Height() );
    EXPECT_TRUE( font.get_Includes_Char().empty() );
}

TEST( LedgrinMetadata, ChildrenOfOneGroupFillTheirRoomInFileOrder )
{
    // Traced: 0 attributes, 1 include group, 3 children of include id 2, the three char records,
    // then 0 generator groups.
    std::string record = c( 0 ) + c( 1 ) + c( 3 ) + c( 2 ) + charRecord( 'a' ) + charRecord( 'b' ) + charRecord( 'c' ) + c( 0 );

    Vellum::Meta_Font font;
    ASSERT_TRUE( ResourcesEnvironment::loadPayload( fontPayload( record ), &font ) );

    const auto & chars = font.get_Includes_Char();
    ASSERT_EQ( 3u, chars.size() );
    EXPECT_EQ( std::uint32_t( 'a' ), chars[0].get_Code() );
    EXPECT_EQ( std::uint32_t( 'b' ), chars[1].get_Code() );
    EXPECT_EQ( std::uint32_t( 'c' ), chars[2].get_Code() );
    EXPECT_EQ( 2u, chars[0].getId() ) << "a nested record answers its include id";
}

TEST( LedgrinMetadata, RecordDefaultsHoldForWhatTheFileLeavesOut )
{
    // A char and a kerning pair with no attributes keep their codes at 0xFFFFFFFF.
    std::string kerning = c( 0 ) + c( 0 ) + c( 0 );
    // 0 attributes, one include group holding one record of include id 5 (the kerning pair), then
    // 0 generator groups.
    std::string glyph = c( 0 ) + c( 1 ) + c( 1 ) + c( 5 ) + kerning + c( 0 );
    // The font side: one include group of one char (include id 2) wrapping the glyph above, then 0
    // generator groups.
    std::string record = c( 0 ) + c( 1 ) + c( 1 ) + c( 2 ) + glyph + c( 0 );

    Vellum::Meta_Font font;
    ASSERT_TRUE( ResourcesEnvironment::loadPayload( fontPayload( record ), &font ) );

    ASSERT_EQ( 1u, font.get_Includes_Char().size() );
    const Vellum::Meta_Font::Meta_Char & only = font.get_Includes_Char()[0];
    EXPECT_EQ( 0xFFFFFFFFu, only.get_Code() );
    ASSERT_EQ( 1u, only.get_Includes_Kerning().size() );
    EXPECT_EQ( 0xFFFFFFFFu, only.get_Includes_Kerning()[0].get_Id() );
}

TEST( LedgrinMetadata, BrokenStructuresFailTheFile )
{
    struct Case
    {
        const char * what;
        std::string record;
    };

    // Each record fails at one spot: an id outside the font, a group on an id used twice or on a
    // record with no generators, a child count of 0xFFFFFFF0 with one child behind it, or data
    // that ends inside the attribute run or before a group count.
    const Case cases[] = {
        {"an attribute id the record does not define", c( 1 ) + c( 2 ) + std::string( 4, '\0' ) + c( 0 ) + c( 0 )},
        {"an include id the record does not define", c( 0 ) + c( 1 ) + c( 1 ) + c( 1 ) + c( 0 ) + c( 0 ) + c( 0 ) + c( 0 )},
        {"a generator group where the record has none", c( 0 ) + c( 0 ) + c( 1 ) + c( 1 ) + c( 2 ) + c( 2 ) + c( 0 ) + c( 0 ) + c( 0 )},
        {"a second group of one include id", c( 0 ) + c( 2 ) + c( 1 ) + c( 2 ) + charRecord( 1 ) + c( 1 ) + c( 2 ) + charRecord( 2 ) + c( 0 )},
        {"a child count beyond the data", c( 0 ) + c( 1 ) + c( 0xFFFFFFF0 ) + c( 2 ) + charRecord( 1 )},
        {"a record cut before its include count", c( 1 ) + c( 1 ) + std::string( 4, '\0' )},
        {"a record cut before its generator count", c( 0 ) + c( 0 )},
        {"a value cut short", c( 1 ) + c( 1 ) + std::string( 2, '\0' )},
    };

    for( const Case & item : cases )
    {
        // Cleared per case, so the parse error found below comes from this load alone.
        ResourcesEnvironment::logger().clear();

        Vellum::Meta_Font font;
        EXPECT_FALSE( ResourcesEnvironment::loadPayload( fontPayload( item.record ), &font ) ) << item.what;
        EXPECT_TRUE( ResourcesEnvironment::logger().contains( s_parseError ) ) << item.what;
        EXPECT_TRUE( font.get_Includes_Char().empty() ) << item.what << ": nothing half imported";
    }
}

TEST( LedgrinMetadata, GeneratorChildrenNeverGoBeyondTheirGroup )
{
    PayloadWriter writer;

    // A concrete record with two attributes, Name (id 1) "Thing" and Type (id 2)
    // "ResourceExternal", and no groups; every case wraps it.
    std::string external = c( 2 ) + c( 1 );
    writer.constString( external, "Thing" );
    external += c( 2 );
    writer.constString( external, "ResourceExternal" );
    external += c( 0 ) + c( 0 );

    struct Case
    {
        const char * what;
        std::string record;
        bool valid;
    };

    // Valid case: 0 attributes, 0 include groups, 1 generator group of 2 children under family id
    // 3, each child preceded by concrete id 28. The others put an include id on a generator group,
    // the family id on an include group, the family in two groups, or a concrete id (29, or 3
    // itself) the family does not make.
    const Case cases[] = {
        {"one group of two", c( 0 ) + c( 0 ) + c( 1 ) + c( 2 ) + c( 3 ) + c( 28 ) + external + c( 28 ) + external, true},
        {"a generator group on an include id", c( 0 ) + c( 0 ) + c( 1 ) + c( 1 ) + c( 2 ) + c( 28 ) + external, false},
        {"an include group on the generator id", c( 0 ) + c( 1 ) + c( 1 ) + c( 3 ) + external + c( 0 ), false},
        {"two groups of the generator id", c( 0 ) + c( 0 ) + c( 2 ) + c( 1 ) + c( 3 ) + c( 28 ) + external + c( 1 ) + c( 3 ) + c( 28 ) + external, false},
        {"concrete id 29", c( 0 ) + c( 0 ) + c( 1 ) + c( 1 ) + c( 3 ) + c( 29 ) + external, false},
        {"concrete id 3, the family itself", c( 0 ) + c( 0 ) + c( 1 ) + c( 1 ) + c( 3 ) + c( 3 ) + external, false},
    };

    for( const Case & item : cases )
    {
        Vellum::Meta_DataBlock block;
        // Root id 1 marks a data block payload; the writer's table holds Thing and
        // ResourceExternal from building external, and every case's payload carries them.
        EXPECT_EQ( item.valid, ResourcesEnvironment::loadPayload( writer.payload( 1, item.record ), &block ) ) << item.what;

        if( item.valid == true )
        {
            // Only the valid case reaches here, so both children exist and the second is checked
            // for id 28 and its own Name.
            ASSERT_EQ( 2u, block.get_Generators_Resource().size() );
            EXPECT_EQ( 28u, block.get_Generators_Resource()[1]->getId() );
            EXPECT_STREQ( "Thing", block.get_Generators_Resource()[1]->get_Name().c_str() );
        }
        else
        {
            EXPECT_TRUE( block.get_Generators_Resource().empty() ) << item.what;
        }
    }
}

TEST( LedgrinMetadata, AKindOffersTheFamilyAttributesFirst )
{
    PayloadWriter writer;

    // Type before Name, and the kind's own Path between them: any order is fine.
    std::string file = c( 3 ) + c( 2 );
    writer.constString( file, "ResourceFile" );
    file += c( 3 );
    writer.constString( file, "data/file.txt" );
    file += c( 1 );
    writer.constString( file, "File" );
    file += c( 0 ) + c( 0 );

    // 0 attributes, 0 include groups, 1 generator group of one child under family id 3, made as
    // concrete id 11.
    std::string record = c( 0 ) + c( 0 ) + c( 1 ) + c( 1 ) + c( 3 ) + c( 11 ) + file;

    Vellum::Meta_DataBlock block;
    ASSERT_TRUE( ResourcesEnvironment::loadPayload( writer.payload( 1, record ), &block ) );

    ASSERT_EQ( 1u, block.get_Generators_Resource().size() );
    // Cast to the file kind so its own Path can be read beside the family's Name and Type.
    const auto * kind = static_cast<const Vellum::Meta_DataBlock::Meta_ResourceFile *>(block.get_Generators_Resource()[0]);
    EXPECT_EQ( 11u, kind->getId() );
    EXPECT_STREQ( "File", kind->get_Name().c_str() );
    EXPECT_STREQ( "ResourceFile", kind->get_Type().c_str() );
    EXPECT_STREQ( "data/file.txt", kind->get_Path().c_str() );
}

TEST( LedgrinMetadata, AttributesReadInFileOrderWhateverTheirOrder )
{
    // A kind's attributes as (id, text) in file order, and what the record holds after: the
    // writer's order (by id), gaps, any other order, a repeat (the last one holds), and an id
    // the record does not have, which fails the file wherever it comes.
    struct Case
    {
        std::vector<std::pair<std::uint32_t, const char *>> attributes;
        bool loads;
        const char * name;
        const char * type;
        const char * path;
    };

    const Case cases[] = {
        {{{1, "File"}, {2, "ResourceFile"}, {3, "a.txt"}}, true, "File", "ResourceFile", "a.txt"},
        {{{1, "File"}, {3, "a.txt"}}, true, "File", "", "a.txt"},
        {{{3, "a.txt"}, {2, "ResourceFile"}}, true, "", "ResourceFile", "a.txt"},
        {{{1, "File"}, {1, "Again"}, {3, "a.txt"}}, true, "Again", "", "a.txt"},
        {{{2, "ResourceFile"}, {3, "a.txt"}, {1, "File"}, {3, "b.txt"}}, true, "File", "ResourceFile", "b.txt"},
        {{{1, "File"}, {2, "ResourceFile"}, {99, "x"}}, false, "", "", ""},
        {{{99, "x"}, {1, "File"}}, false, "", "", ""},
    };

    for( const Case & each : cases )
    {
        PayloadWriter writer;

        // Attribute count first, then each (id, const string) pair as listed, then zero include
        // and generator counts.
        std::string file = c( static_cast<std::uint32_t>(each.attributes.size()) );
        for( const std::pair<std::uint32_t, const char *> & attribute : each.attributes )
        {
            file += c( attribute.first );
            writer.constString( file, attribute.second );
        }
        file += c( 0 ) + c( 0 );

        // Same wrapping as above: one generator group of one child, made as concrete id 11.
        std::string record = c( 0 ) + c( 0 ) + c( 1 ) + c( 1 ) + c( 3 ) + c( 11 ) + file;

        Vellum::Meta_DataBlock block;
        const bool loads = ResourcesEnvironment::loadPayload( writer.payload( 1, record ), &block );
        // Prints the attribute count and first id to point at the failing case.
        ASSERT_EQ( each.loads, loads ) << each.attributes.size() << " " << each.attributes.front().first;

        if( loads == false )
        {
            // A failed load must leave the block without the half-read kind.
            EXPECT_EQ( 0u, block.get_Generators_Resource().size() );
            continue;
        }

        ASSERT_EQ( 1u, block.get_Generators_Resource().size() );
        const auto * kind = static_cast<const Vellum::Meta_DataBlock::Meta_ResourceFile *>(block.get_Generators_Resource()[0]);
        EXPECT_STREQ( each.name, kind->get_Name().c_str() );
        EXPECT_STREQ( each.type, kind->get_Type().c_str() );
        EXPECT_STREQ( each.path, kind->get_Path().c_str() );
    }
}

TEST( LedgrinMetadata, ARunReadsTheSameWhereverItEnds )
{
    // A run of fixed-size attributes that fits whole in what is left is read without a bound
    // check per value, one near the end of the data with them: four copies of one image record
    // in a block read the first ones the first way and the last the second, and must agree,
    // loading or failing alike.
    PayloadWriter writer;

    // Each helper returns one attribute: its compact id followed by a const string, two floats or
    // one byte.
    auto text = [&writer]( std::uint32_t _id, const char * _text ) {
        std::string out = c( _id );
        writer.constString( out, _text );

        return out;
    };

    auto pair = []( std::uint32_t _id, float _x, float _y ) {
        std::string out = c( _id );
        PayloadWriter::f32( out, _x );
        PayloadWriter::f32( out, _y );

        return out;
    };

    auto flag = []( std::uint32_t _id, bool _value ) {
        std::string out = c( _id );
        PayloadWriter::u8( out, _value == true ? 1 : 0 );

        return out;
    };

    // Id 1 in its five-byte form: 0xFF, then the value as a u32.
    std::string longId = "\xFF";
    PayloadWriter::u32( longId, 1 );

    // Id 3 followed by a zero u32 where the 0xFFFFFFFF string marker belongs.
    std::string brokenMarker = c( 3 );
    PayloadWriter::u32( brokenMarker, 0 );
    brokenMarker += c( 0 );

    // A good marker but index 200, past the strings this writer has entered.
    std::string beyondTable = c( 3 );
    PayloadWriter::u32( beyondTable, 0xFFFFFFFFu );
    beyondTable += c( 200 );

    // Id 99 with four bytes of value; the image kind has no such attribute.
    std::string unknownId = c( 99 );
    PayloadWriter::u32( unknownId, 0 );

    struct Case
    {
        const char * what;
        std::vector<std::string> attributes;
        bool loads;
        const char * name;
        const char * path;
        float offsetX;
        bool alpha;
    };

    // In the long-form case, substr( 1 ) drops the one-byte id that text() wrote, leaving only the
    // string value behind the five-byte id.
    const Case cases[] = {
        {"in order", {text( 1, "Image" ), text( 2, "ResourceImageDefault" ), text( 3, "a.png" ), text( 4, "pngImage" ), flag( 5, true ), pair( 8, 64.f, 32.f ), pair( 10, 1.f, 2.f ), flag( 11, true )}, true, "Image", "a.png", 1.f, true},
        {"out of order", {pair( 10, 3.f, 4.f ), text( 1, "Late" ), flag( 5, true ), text( 3, "b.png" )}, true, "Late", "b.png", 3.f, true},
        {"a repeat", {text( 1, "First" ), text( 1, "Second" )}, true, "Second", "", 0.f, false},
        {"an id in its long form", {longId + text( 1, "Long" ).substr( 1 )}, true, "Long", "", 0.f, false},
        {"a string without its marker", {text( 1, "Image" ), brokenMarker}, false, "", "", 0.f, false},
        {"a string beyond the table", {text( 1, "Image" ), beyondTable}, false, "", "", 0.f, false},
        {"an id the record does not have", {text( 1, "Image" ), unknownId}, false, "", "", 0.f, false},
    };

    for( const Case & item : cases )
    {
        std::string image = c( static_cast<std::uint32_t>(item.attributes.size()) );
        for( const std::string & attribute : item.attributes )
        {
            image += attribute;
        }
        image += c( 0 ) + c( 0 );

        // A one-attribute record naming itself "Good": insert puts the count 1 before text()'s id,
        // and the two zeros end it.
        std::string good = text( 1, "Good" ).insert( 0, c( 1 ) ) + c( 0 ) + c( 0 );

        // The record four times, or, when it fails, first among good ones and last.
        std::vector<std::vector<std::string>> blocks;
        if( item.loads == true )
        {
            blocks.push_back( {image, image, image, image} );
        }
        else
        {
            blocks.push_back( {image, good, good, good} );
            blocks.push_back( {good, good, good, image} );
        }

        for( const std::vector<std::string> & records : blocks )
        {
            // 0 attributes, 0 include groups, 1 generator group of records.size() children under
            // family id 3; each child follows as concrete id 5 and its record.
            std::string root = c( 0 ) + c( 0 ) + c( 1 ) + c( static_cast<std::uint32_t>(records.size()) ) + c( 3 );
            for( const std::string & record : records )
            {
                root += c( 5 ) + record;
            }

            Vellum::Meta_DataBlock block;
            ASSERT_EQ( item.loads, ResourcesEnvironment::loadPayload( writer.payload( 1, root ), &block ) ) << item.what;

            if( item.loads == false )
            {
                // A failing record anywhere among the four leaves none of the good ones either.
                EXPECT_TRUE( block.get_Generators_Resource().empty() ) << item.what;

                continue;
            }

            ASSERT_EQ( records.size(), block.get_Generators_Resource().size() ) << item.what;

            for( std::size_t index = 0; index != records.size(); ++index )
            {
                const auto * kind = static_cast<const Vellum::Meta_DataBlock::Meta_ResourceImageDefault *>(block.get_Generators_Resource()[index]);
                EXPECT_STREQ( item.name, kind->get_Name().c_str() ) << item.what << " " << index;
                EXPECT_STREQ( item.path, kind->get_Path().c_str() ) << item.what << " " << index;
                // Every case with an Offset gives it a nonzero x, so has_Offset follows from
                // offsetX.
                EXPECT_EQ( item.offsetX != 0.f, kind->has_Offset() ) << item.what << " " << index;
                if( kind->has_Offset() == true )
                {
                    EXPECT_EQ( item.offsetX, kind->get_Offset().x ) << item.what << " " << index;
                }
                EXPECT_EQ( item.alpha, kind->get_Alpha() ) << item.what << " " << index;
            }
        }
    }
}
