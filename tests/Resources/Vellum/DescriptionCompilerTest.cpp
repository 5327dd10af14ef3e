/*
 * Checks the XML description compiler against its schema table. When a description breaks the
 * schema, compileFile returns false with a message, often led by "line N: ", and leaves the output
 * string empty. A description the engine could misread still compiles but collects warnings in
 * order. Descriptions that differ only in attribute order or child placement must give byte-equal
 * files. The lookups findRoot, findKind and findAttribute and the describeSchema listing are
 * checked against the DataBlock kinds.
 */
#include "vellum-write/DescriptionCompiler.h"
#include "vellum-write/VellumSchema.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST( DescriptionCompiler, RefusesWhatDoesNotFitTheSchema )
{
    struct Case
    {
        const char * xml;
        const char * error;
    };

    // Errors are matched as substrings, so a case may give only the part that matters. Numbers are
    // refused, not clamped: 1e999 overflows a float, 4294967296 is one past the largest uint32,
    // and 12abc has trailing letters. Vectors and colours need their exact component count: 1
    // value for a vec2f, 5 for a vec4f and 3 for a ColourValue all fail, as does an odd count for
    // a Polygon. A Type naming another kind is an error.
    const Case cases[] = {
        {"<DataBlock", "line 1: "},
        {"<Nothing/>", "<Nothing> is not a root"},
        {"<Pak Name=\"x\"/>", "line 1: <Pak> has no attribute 'Name'"},
        {"<DataBlock>\n<Resource Name=\"x\"/></DataBlock>", "line 2: <Resource> is not a record of <DataBlock>"},
        {"<DataBlock>\n<Track Path=\"x\"/></DataBlock>", "<Track> is not a record of <DataBlock>"},
        {"<DataBlock><ResourceFile Nmae=\"x\"/></DataBlock>", "<ResourceFile> has no attribute 'Nmae'"},
        {"<Font Height=\"tall\"/>", "attribute 'Height': 'tall' is not a float"},
        {"<Font Height=\"1e999\"/>", "is not a float"},
        {"<Font Height=\"1 2\"/>", "is not a float"},
        {"<Font><Char Code=\"-1\"/></Font>", "'-1' is not a uint32"},
        {"<Font><Char Code=\"4294967296\"/></Font>", "is not a uint32"},
        {"<Font><Char Code=\"12abc\"/></Font>", "is not a uint32"},
        {"<Font><Char Offset=\"1\"/></Font>", "'1' is not a vec2f"},
        {"<Font><Char Rect=\"1 2 3 4 5\"/></Font>", "is not a vec4f"},
        {"<DataBlock><ResourceFile NoSuch=\"1\"/></DataBlock>", "has no attribute"},
        {"<DataBlock><ResourceImageData NoExist=\"yes\"/></DataBlock>", "'yes' is not a bool"},
        {"<DataBlock><ResourceShape Polygon=\"1 2 3\"/></DataBlock>", "is not a Polygon"},
        {"<DataBlock><ResourceImageSolid Color=\"255 255 255\"/></DataBlock>", "is not a ColourValue"},
        {"<KeyFramesPack><TimeRemap Time=\"1 x\"/></KeyFramesPack>", "is not a Floats"},
        {"<DataBlock>\n<ResourceShape Name=\"s\" Type=\"ResourceWindow\"/></DataBlock>", "line 2: <ResourceShape> has Type 'ResourceWindow', another kind"},
        {"<DataBlock><ResourceSound Name=\"s\" Type=\"ResourceImageDefault\" Path=\"a.ogg\"/></DataBlock>", "has Type 'ResourceImageDefault', another kind"},
    };

    for( const Case & item : cases )
    {
        // A new compiler per case, so an error left by one case cannot satisfy the next.
        VellumWriter::DescriptionCompiler compiler;

        std::string file;
        EXPECT_FALSE( compiler.compileFile( item.xml, file ) ) << item.xml;
        EXPECT_NE( std::string::npos, compiler.getError().find( item.error ) ) << item.xml << " -> " << compiler.getError();
        // A refused description writes nothing, not a partial file.
        EXPECT_TRUE( file.empty() ) << item.xml;
    }
}

TEST( DescriptionCompiler, WarnsOfWhatTheEngineWouldMisread )
{
    struct Case
    {
        const char * xml;
        std::vector<std::string> warnings;
    };

    // A '..' warns only as a whole path step, with either slash: "../secret.txt" and "a\..\b"
    // warn, and "a..b/c.." does not. A repeated Name warns on its second record. A Type that is no
    // kind's name passes without a warning.
    const Case cases[] = {
        {"<DataBlock Name=\"b\"><ResourceFile Name=\"f\" Type=\"ResourceFile\" Path=\"a/b.txt\"/></DataBlock>", {}},
        // A type of the game's own, no kind's name, reads whatever record it is given.
        {"<DataBlock><ResourceFile Name=\"f\" Type=\"GameNotes\" Path=\"n.txt\"/></DataBlock>", {}},
        {"<DataBlock>\n<ResourceFile Type=\"ResourceFile\" Path=\"p\"/></DataBlock>", {"line 2: <ResourceFile> has no Name"}},
        {"<DataBlock><ResourceFile Name=\"f\" Path=\"p\"/></DataBlock>", {"<ResourceFile> has no Type"}},
        {"<DataBlock><ResourceFile Name=\"f\" Type=\"ResourceFile\" Path=\"p\"/>\n<ResourceSound Name=\"f\" Type=\"ResourceSound\" Path=\"q\"/></DataBlock>",
            {"line 2: <ResourceSound> Name 'f' is used before in this block"}},
        {"<DataBlock><ResourceFile Name=\"f\" Type=\"ResourceFile\" Path=\"../secret.txt\"/></DataBlock>", {"attribute 'Path': '../secret.txt' has a '..' step"}},
        {"<DataBlock><ResourceFile Name=\"f\" Type=\"ResourceFile\" Path=\"a\\..\\b\"/></DataBlock>", {"has a '..' step"}},
        {"<DataBlock><ResourceFile Name=\"f\" Type=\"ResourceFile\" Path=\"a..b/c..\"/></DataBlock>", {}},
        {"<Pak><Scripts Path=\"scripts\">game</Scripts></Pak>", {"<Scripts> holds text, which is not written"}},
        {"<DataBlock>\n  \n</DataBlock>", {}},
    };

    for( const Case & item : cases )
    {
        VellumWriter::DescriptionCompiler compiler;

        std::string file;
        // Warnings never fail the compile.
        EXPECT_TRUE( compiler.compileFile( item.xml, file ) ) << item.xml << " -> " << compiler.getError();
        // ASSERT stops before the loop could index past the warnings the compiler gave.
        ASSERT_EQ( item.warnings.size(), compiler.getWarnings().size() ) << item.xml;

        for( std::size_t index = 0; index != item.warnings.size(); ++index )
        {
            // Warnings are compared in order, each as a substring.
            EXPECT_NE( std::string::npos, compiler.getWarnings()[index].find( item.warnings[index] ) ) << item.xml << " -> " << compiler.getWarnings()[index];
        }
    }
}

TEST( DescriptionCompiler, OneDescriptionGivesOneFile )
{
    // Attribute order in the XML and the place of include children among kinds do not matter.
    const char * first = "<DataBlock Name=\"b\"><ResourceFile Path=\"p\" Type=\"ResourceFile\" Name=\"f\"/><Include Path=\"i\"/></DataBlock>";
    const char * second = "<DataBlock Name=\"b\">\n  <Include Path=\"i\"/>\n  <ResourceFile Name=\"f\" Type=\"ResourceFile\" Path=\"p\"/>\n</DataBlock>";

    VellumWriter::DescriptionCompiler compiler;

    std::string a;
    std::string b;
    // Both descriptions go through the same compiler, so the first call must leave nothing that
    // changes the second file.
    ASSERT_TRUE( compiler.compileFile( first, a ) );
    ASSERT_TRUE( compiler.compileFile( second, b ) );
    EXPECT_EQ( a, b );

    // Strings are stored once, however often they are used.
    std::string once;
    std::string twice;
    ASSERT_TRUE( compiler.compilePayload( "<Pak><Fonts Path=\"x\"/></Pak>", once ) );
    ASSERT_TRUE( compiler.compilePayload( "<Pak><Fonts Path=\"x\"/><Fonts Path=\"x\"/></Pak>", twice ) );
    // Only the first six bytes are compared, because the second payload also holds a second Fonts
    // record. Those leading bytes must stay the same when "x" is used again.
    EXPECT_EQ( once.substr( 0, 6 ), twice.substr( 0, 6 ) );
    EXPECT_EQ( '\1', once[0] );
}

TEST( DescriptionCompiler, TheTableCoversEveryRoot )
{
    // Every root the round-trip tests load has an entry in the table.
    for( const char * name : {"DataBlock", "Pak", "Font", "Texts", "KeyFramesPack"} )
    {
        EXPECT_NE( nullptr, VellumWriter::findRoot( name ) ) << name;
    }

    const VellumWriter::SchemaRecord * block = VellumWriter::findRoot( "DataBlock" );
    ASSERT_NE( nullptr, block->generator );
    // 25 kinds, the same number of resource records the round-trip test reads back with ids 4 to
    // 28.
    EXPECT_EQ( 25u, block->generator->kindCount );

    const VellumWriter::SchemaRecord * movie = VellumWriter::findKind( block, "ResourceMovie" );
    ASSERT_NE( nullptr, movie );
    EXPECT_EQ( 15u, movie->id );
    // Name is found among the attributes resource kinds share, while ResourceMovie has no Path of
    // its own.
    EXPECT_NE( nullptr, VellumWriter::findAttribute( movie, "Name" ) ) << "the family's attributes";
    EXPECT_EQ( nullptr, VellumWriter::findAttribute( movie, "Path" ) );

    // The listing of --help names every kind with its attributes.
    std::string listing = VellumWriter::describeSchema();
    for( std::size_t index = 0; index != block->generator->kindCount; ++index )
    {
        // Each kind has a heading "<Name>" on a line of its own in the listing.
        EXPECT_NE( std::string::npos, listing.find( std::string( "<" ) + block->generator->kinds[index]->name + ">\n" ) ) << block->generator->kinds[index]->name;
    }
    EXPECT_NE( std::string::npos, listing.find( "    KeyFramesPackPath  ConstString, optional\n" ) );
    EXPECT_NE( std::string::npos, listing.find( "resources, each of these kinds with Name and Type:" ) );
}
