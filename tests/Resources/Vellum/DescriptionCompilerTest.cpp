#include "vellum-write/DescriptionCompiler.h"
#include "vellum-write/VellumSchema.h"

#include <gtest/gtest.h>

#include <string>

TEST( DescriptionCompiler, RefusesWhatDoesNotFitTheSchema )
{
    struct Case
    {
        const char * xml;
        const char * error;
    };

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
    };

    for( const Case & item : cases )
    {
        VellumWriter::DescriptionCompiler compiler;

        std::string file;
        EXPECT_FALSE( compiler.compileFile( item.xml, file ) ) << item.xml;
        EXPECT_NE( std::string::npos, compiler.getError().find( item.error ) ) << item.xml << " -> " << compiler.getError();
        EXPECT_TRUE( file.empty() ) << item.xml;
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
    ASSERT_TRUE( compiler.compileFile( first, a ) );
    ASSERT_TRUE( compiler.compileFile( second, b ) );
    EXPECT_EQ( a, b );

    // Strings are stored once, however often they are used.
    std::string once;
    std::string twice;
    ASSERT_TRUE( compiler.compilePayload( "<Pak><Fonts Path=\"x\"/></Pak>", once ) );
    ASSERT_TRUE( compiler.compilePayload( "<Pak><Fonts Path=\"x\"/><Fonts Path=\"x\"/></Pak>", twice ) );
    EXPECT_EQ( once.substr( 0, 6 ), twice.substr( 0, 6 ) );
    EXPECT_EQ( '\1', once[0] );
}

TEST( DescriptionCompiler, TheTableCoversEveryRoot )
{
    for( const char * name : {"DataBlock", "Pak", "Font", "Texts", "KeyFramesPack"} )
    {
        EXPECT_NE( nullptr, VellumWriter::findRoot( name ) ) << name;
    }

    const VellumWriter::SchemaRecord * block = VellumWriter::findRoot( "DataBlock" );
    ASSERT_NE( nullptr, block->generator );
    EXPECT_EQ( 25u, block->generator->kindCount );

    const VellumWriter::SchemaRecord * movie = VellumWriter::findKind( block, "ResourceMovie" );
    ASSERT_NE( nullptr, movie );
    EXPECT_EQ( 15u, movie->id );
    EXPECT_NE( nullptr, VellumWriter::findAttribute( movie, "Name" ) ) << "the family's attributes";
    EXPECT_EQ( nullptr, VellumWriter::findAttribute( movie, "Path" ) );
}
