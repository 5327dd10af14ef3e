/*
 * Drives the loader service end to end on files in the memory pak. A description compiles into a
 * payload (string table, root id, root record), then into a file of a 20-byte header and a
 * compressed block, which the loader opens, checks, decompresses and parses into a record. Tests
 * pin the worked example byte for byte and check that loaded strings outlive their block and later
 * loads. They check that a block gives its memory back, and that open, header, size, payload and
 * record damage each fail with the expected log line and an empty record.
 */
#include "Support/Resources/ResourcesEnvironment.h"

#include "vellum-write/DescriptionCompiler.h"
#include "vellum-write/MetadataFile.h"
#include "vellum-write/PayloadWriter.h"

#include "Resources/Ledgrin/Metadata.h"
#include "Resources/Ledgrin/Reader.h"
#include "Resources/Vellum/Meta_DataBlock.h"
#include "Resources/Vellum/Meta_Pak.h"

#include "Foundation/tessel/allocator.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using DovalineTest::ResourcesEnvironment;
using VellumWriter::PayloadWriter;

namespace
{
    // One data block named Default holding one image kind with Name, Type, Path and MaxSize;
    // several tests load its compiled file.
    const char * s_workedExample =
        "<DataBlock Name=\"Default\">\n"
        "  <ResourceImageDefault Name=\"Logo\" Type=\"ResourceImageDefault\" Path=\"images/logo.png\" MaxSize=\"128 64\"/>\n"
        "</DataBlock>\n";

    // Turns lowercase hex pairs into bytes, skipping spaces and newlines, so payloads can be
    // written as readable runs.
    std::string hex( const char * _text )
    {
        std::string out;
        unsigned value = 0;
        int digits = 0;
        for( const char * cursor = _text; *cursor != '\0'; ++cursor )
        {
            char ch = *cursor;
            if( ch == ' ' || ch == '\n' )
            {
                continue;
            }

            // Digit value: '0' to '9' by subtracting '0', anything above '9' as a lowercase
            // letter, so 'a' gives 10.
            value = value * 16 + static_cast<unsigned>(ch <= '9' ? ch - '0' : ch - 'a' + 10);

            if( ++digits == 2 )
            {
                out.push_back( static_cast<char>(value) );
                value = 0;
                digits = 0;
            }
        }

        return out;
    }

    // EXPECT rather than ASSERT: a description the compiler refuses marks the test failed, but the
    // file is still returned as it stands.
    std::string compileFile( const char * _xml )
    {
        VellumWriter::DescriptionCompiler compiler;

        std::string file;
        EXPECT_TRUE( compiler.compileFile( _xml, file ) ) << compiler.getError();

        return file;
    }

    // Five u32 fields in the order the 20-byte file header holds them, used to forge headers with
    // chosen sizes.
    std::string header( std::uint32_t _magic, std::uint32_t _protocol, std::uint32_t _format, std::uint32_t _payload, std::uint32_t _compressed )
    {
        std::string out;
        PayloadWriter::u32( out, _magic );
        PayloadWriter::u32( out, _protocol );
        PayloadWriter::u32( out, _format );
        PayloadWriter::u32( out, _payload );
        PayloadWriter::u32( out, _compressed );

        return out;
    }

    // Every load goes through the same name in the shared pak, so new bytes replace whatever the
    // last load put there.
    bool loadFile( const std::string & _bytes, Ledgrin::Metadata * _metadata, bool & _exist )
    {
        ResourcesEnvironment::putFile( "load.bin", _bytes );

        return ResourcesEnvironment::loader()->load( ResourcesEnvironment::pak(), ResourcesEnvironment::cs( "load.bin" ), _metadata, _exist );
    }

    // True if any logged line carries one of the loader's two prefixes; used where a failure must
    // stay silent.
    bool loaderLogged()
    {
        for( const std::string & line : ResourcesEnvironment::logger().take() )
        {
            if( line.find( "LoaderEngine::loadBinary" ) != std::string::npos || line.find( "LoaderEngine::import" ) != std::string::npos )
            {
                return true;
            }
        }

        return false;
    }
}

TEST( LoaderEngine, WorkedExampleByteForByte )
{
    // Traced: u32 string count 4; Default, Logo, ResourceImageDefault and images/logo.png, each
    // behind a one-byte length; root id 1; a root with 1 attribute (Name: marker, index 0), 0
    // include groups and 1 generator group of 1 child under family id 3; concrete id 5; the image
    // with 4 attributes (ids 1 to 3 as string indices 1 to 3, MaxSize id 8 as floats 128 and 64),
    // then its two zero group counts.
    const std::string payload = hex(
        "04 00 00 00"
        "07 44 65 66 61 75 6c 74"
        "04 4c 6f 67 6f"
        "14 52 65 73 6f 75 72 63 65 49 6d 61 67 65 44 65 66 61 75 6c 74"
        "0f 69 6d 61 67 65 73 2f 6c 6f 67 6f 2e 70 6e 67"
        "01"
        "01"
        "01 ff ff ff ff 00"
        "00"
        "01"
        "01 03"
        "05"
        "04"
        "01 ff ff ff ff 01"
        "02 ff ff ff ff 02"
        "03 ff ff ff ff 03"
        "08 00 00 00 43 00 00 80 42"
        "00"
        "00" );

    // 54 bytes of string table (4 + 8 + 5 + 21 + 16), then 43 of root id and records, 97 in all.
    ASSERT_EQ( 97u, payload.size() );

    VellumWriter::DescriptionCompiler compiler;
    std::string written;
    ASSERT_TRUE( compiler.compilePayload( s_workedExample, written ) ) << compiler.getError();
    EXPECT_EQ( payload, written );

    std::string file = compileFile( s_workedExample );
    ASSERT_GE( file.size(), 20u );
    // Header traced: magic, protocol 0x41 = 65, format 2, payload size 0x61 = 97, compressed size
    // 0x5b = 91, so the whole file is 20 + 91 bytes.
    EXPECT_EQ( hex( "ad be be ba 41 00 00 00 02 00 00 00 61 00 00 00 5b 00 00 00" ), file.substr( 0, 20 ) );
    EXPECT_EQ( 20u + 91u, file.size() );

    ResourcesEnvironment::logger().clear();

    Vellum::Meta_DataBlock block;
    bool exist = false;
    ASSERT_TRUE( loadFile( file, &block, exist ) );
    EXPECT_TRUE( exist );
    // The load logs the pak and path it opens, joined by a colon.
    EXPECT_TRUE( ResourcesEnvironment::logger().contains( "LoaderEngine::load pak 'Pak:load.bin'" ) );

    EXPECT_STREQ( "Default", block.get_Name().c_str() );
    ASSERT_EQ( 1u, block.get_Generators_Resource().size() );

    const auto * logo = static_cast<const Vellum::Meta_DataBlock::Meta_ResourceImageDefault *>(block.get_Generators_Resource()[0]);
    // Concrete id 5 is the default image kind the generator group made.
    ASSERT_EQ( 5u, logo->getId() );
    EXPECT_STREQ( "Logo", logo->get_Name().c_str() );
    EXPECT_STREQ( "ResourceImageDefault", logo->get_Type().c_str() );
    EXPECT_STREQ( "images/logo.png", logo->get_Path().c_str() );
    EXPECT_TRUE( logo->has_MaxSize() );
    EXPECT_EQ( mt::vec2f( 128.f, 64.f ), logo->get_MaxSize() );
    // Attributes the file leaves out stay unset.
    EXPECT_FALSE( logo->has_Size() );
    EXPECT_FALSE( logo->has_Codec() );
}

TEST( LoaderEngine, StringsOutliveTheirBlockAndTheNextLoad )
{
    const std::string file = compileFile( s_workedExample );

    // Declared outside the block's scope, so they must stay readable after the block and its load
    // are gone.
    tessel::const_string name;
    tessel::const_string path;

    {
        Vellum::Meta_DataBlock block;
        bool exist = false;
        ASSERT_TRUE( loadFile( file, &block, exist ) );
        ASSERT_EQ( 1u, block.get_Generators_Resource().size() );

        const auto * logo = static_cast<const Vellum::Meta_DataBlock::Meta_ResourceImageDefault *>(block.get_Generators_Resource()[0]);
        name = logo->get_Name();
        path = logo->get_Path();
    }

    // The next load makes strings of its own; an equal name of it merges with the kept one.
    {
        Vellum::Meta_DataBlock block;
        bool exist = false;
        ASSERT_TRUE( loadFile( file, &block, exist ) );
        ASSERT_EQ( 1u, block.get_Generators_Resource().size() );
        EXPECT_TRUE( block.get_Generators_Resource()[0]->get_Name() == name );
    }

    EXPECT_STREQ( "Logo", name.c_str() );
    EXPECT_EQ( 4u, name.size() );
    // The kept string still answers the hash of its four bytes after the block is gone.
    EXPECT_EQ( tessel::const_string_holder::make_hash( "Logo", 4 ), name.hash() );
    EXPECT_STREQ( "images/logo.png", path.c_str() );
}

TEST( LoaderEngine, ARecordsStringsLastAsLongAsItsBlock )
{
    const std::string first = compileFile(
        "<DataBlock Name=\"First\">\n"
        "  <ResourceAnimation Name=\"walk\" Type=\"ResourceAnimation\"><Sequence ResourceImageName=\"step\" Delay=\"100\"/></ResourceAnimation>\n"
        "  <ResourceImageDefault Name=\"Logo\" Type=\"ResourceImageDefault\" Path=\"images/logo.png\"/>\n"
        "</DataBlock>\n" );
    const std::string second = compileFile( "<DataBlock Name=\"Second\"><ResourceImageDefault Name=\"Other\" Type=\"ResourceImageDefault\" Path=\"images/other.png\"/></DataBlock>\n" );

    // Made on the heap so it can be deleted midway, after other loads have made and dropped tables
    // of their own.
    auto * block = new Vellum::Meta_DataBlock;
    bool exist = false;
    ASSERT_TRUE( loadFile( first, block, exist ) );

    // The loader lets go of the table after each load; a later load, good or failed, makes its
    // own, and the first block's records still read theirs.
    {
        Vellum::Meta_DataBlock other;
        ASSERT_TRUE( loadFile( second, &other, exist ) );
        EXPECT_TRUE( other.get_Name() == "Second" );

        Vellum::Meta_DataBlock failed;
        // A file one byte short fails; the block given to that load must keep no name.
        EXPECT_FALSE( loadFile( second.substr( 0, second.size() - 1 ), &failed, exist ) );
        EXPECT_TRUE( failed.get_Name() == tessel::const_string::none() ) << "a failed load keeps no string";
    }

    ASSERT_EQ( 2u, block->get_Generators_Resource().size() );
    EXPECT_TRUE( block->get_Name() == "First" );

    const auto * walk = static_cast<const Vellum::Meta_DataBlock::Meta_ResourceAnimation *>(block->get_Generators_Resource()[0]);
    ASSERT_EQ( 1u, walk->get_Includes_Sequence().size() );
    // A string inside a child of a kind's include group, still readable after the later loads.
    EXPECT_TRUE( walk->get_Includes_Sequence()[0].get_ResourceImageName() == "step" );

    const auto * logo = static_cast<const Vellum::Meta_DataBlock::Meta_ResourceImageDefault *>(block->get_Generators_Resource()[1]);
    EXPECT_STREQ( "images/logo.png", logo->get_Path().c_str() );
    EXPECT_TRUE( logo->get_Codec() == tessel::const_string::none() ) << "a string the file leaves out is empty";

    // A string taken from a record outlives the block.
    tessel::const_string type = logo->get_Type();

    delete block;

    EXPECT_STREQ( "ResourceImageDefault", type.c_str() );
    EXPECT_EQ( tessel::const_string_holder::make_hash( "ResourceImageDefault", 20 ), type.hash() );
}

TEST( LoaderEngine, ABlockOfManyRecordsReadsBackEveryOneAndEndsCleanly )
{
    // Enough records, with child groups among them, that the block's room takes many chunks
    // and its group of records one of its own.
    const int count = 3000;

    std::string xml = "<DataBlock Name=\"Many\">\n";
    // Every third record is an animation with two sequences, so include groups sit between plain
    // image kinds; names carry the index so each can be matched back.
    for( int index = 0; index != count; ++index )
    {
        const std::string n = std::to_string( index );

        if( index % 3 == 0 )
        {
            xml += "<ResourceAnimation Name=\"anim" + n + "\" Type=\"ResourceAnimation\"><Sequence ResourceImageName=\"image" + n + "\" Delay=\"100\"/>"
                "<Sequence ResourceImageName=\"frame" + n + "\" Delay=\"50\"/></ResourceAnimation>\n";
        }
        else
        {
            xml += "<ResourceImageDefault Name=\"image" + n + "\" Type=\"ResourceImageDefault\" Path=\"images/i" + n + ".png\"/>\n";
        }
    }
    xml += "</DataBlock>\n";

    const std::string file = compileFile( xml.c_str() );

    tessel::const_string kept;
    {
        auto * block = new Vellum::Meta_DataBlock;
        bool exist = false;
        ASSERT_TRUE( loadFile( file, block, exist ) );

        const auto & resources = block->get_Generators_Resource();
        ASSERT_EQ( std::size_t( count ), resources.size() );

        for( int index = 0; index != count; ++index )
        {
            const std::string n = std::to_string( index );

            if( index % 3 == 0 )
            {
                const auto * anim = static_cast<const Vellum::Meta_DataBlock::Meta_ResourceAnimation *>(resources[index]);
                ASSERT_STREQ( "ResourceAnimation", anim->getName() );
                EXPECT_EQ( "anim" + n, anim->get_Name().c_str() );
                ASSERT_EQ( 2u, anim->get_Includes_Sequence().size() );
                EXPECT_EQ( "frame" + n, anim->get_Includes_Sequence()[1].get_ResourceImageName().c_str() );
            }
            else
            {
                const auto * image = static_cast<const Vellum::Meta_DataBlock::Meta_ResourceImageDefault *>(resources[index]);
                ASSERT_STREQ( "ResourceImageDefault", image->getName() );
                EXPECT_EQ( "images/i" + n + ".png", image->get_Path().c_str() );
            }
        }

        // The last record's name, taken just before the block is deleted and checked after.
        kept = resources[count - 1]->get_Name();

        delete block;
    }

    // 2999 is not a multiple of 3, so the last record is an image named image2999.
    EXPECT_STREQ( "image2999", kept.c_str() );
}

TEST( LoaderEngine, ABlockGivesBackAllItsMemoryWhenItEndsOrIsReset )
{
    // Records of every shape a group holds: kinds with nothing to end, kinds with groups of
    // their own, children of include groups. Whether a block ends or is reset, its table and
    // its room go back whole, though most of its records are never ended one by one.
    const std::string file = compileFile(
        "<DataBlock Name=\"Back\">\n"
        "  <Include Path=\"other.bin\"/>\n"
        "  <ResourceImageDefault Name=\"Logo\" Type=\"ResourceImageDefault\" Path=\"images/logo.png\" Offset=\"1 2\"/>\n"
        "  <ResourceAnimation Name=\"walk\" Type=\"ResourceAnimation\"><Sequence ResourceImageName=\"Logo\" Delay=\"100\"/></ResourceAnimation>\n"
        "  <ResourceShape Name=\"Shape\" Type=\"ResourceShape\" Polygon=\"0 0 10 0 10 10\"/>\n"
        "  <ResourceSound Name=\"click\" Type=\"ResourceSound\" Path=\"sounds/click.ogg\"/>\n"
        "</DataBlock>\n" );

    bool exist = false;

    // The loader keeps its buffers from one load to the next: one load first.
    {
        // Loaded and ended before measuring, so the buffers the loader keeps between loads are
        // already counted in before.
        Vellum::Meta_DataBlock warm;
        ASSERT_TRUE( loadFile( file, &warm, exist ) );
    }

    const std::size_t before = tessel_allocator_memoryuse();

    {
        Vellum::Meta_DataBlock block;
        ASSERT_TRUE( loadFile( file, &block, exist ) );
        // The Include element goes to an include group, not a generator group, so four of the five
        // children are kinds.
        ASSERT_EQ( 4u, block.get_Generators_Resource().size() );
        // The live block holds more than the baseline, so the equality checks below measure a real
        // release.
        EXPECT_GT( tessel_allocator_memoryuse(), before );
    }

    EXPECT_EQ( before, tessel_allocator_memoryuse() ) << "ended";

    Vellum::Meta_DataBlock block;
    ASSERT_TRUE( loadFile( file, &block, exist ) );

    // Reset rather than ended: the block must hand back the same memory and lose its children.
    block._reset();

    EXPECT_EQ( before, tessel_allocator_memoryuse() ) << "reset";
    EXPECT_TRUE( block.get_Generators_Resource().empty() );
}

TEST( LoaderEngine, StringsOfEveryLengthReadBackWholeEachEndedByItsNul )
{
    // A text of 255 bytes or more has its length in five bytes in the table, a shorter one in
    // one: each string's NUL takes the place of the length in front of the next one.
    struct Image
    {
        std::string name;
        std::string path;
        std::string codec;
    };

    // Lengths around the one-byte limit: 254 in one byte, 255 and up in five, plus an empty codec
    // and a 1000-byte one.
    const std::vector<Image> images = {
        {"a", std::string( 300, 'p' ), ""},
        {std::string( 254, 'n' ), std::string( 255, 'q' ), "pngImage"},
        {std::string( 256, 'm' ), "b", std::string( 1000, 'c' )},
    };

    std::string xml = "<DataBlock Name=\"Lengths\">\n";
    for( const Image & image : images )
    {
        xml += "<ResourceImageDefault Name=\"" + image.name + "\" Type=\"ResourceImageDefault\" Path=\"" + image.path + "\" Codec=\"" + image.codec + "\"/>\n";
    }
    xml += "</DataBlock>\n";

    const std::string file = compileFile( xml.c_str() );

    Vellum::Meta_DataBlock block;
    bool exist = false;
    ASSERT_TRUE( loadFile( file, &block, exist ) );

    const auto & resources = block.get_Generators_Resource();
    ASSERT_EQ( images.size(), resources.size() );

    for( std::size_t index = 0; index != images.size(); ++index )
    {
        const auto * image = static_cast<const Vellum::Meta_DataBlock::Meta_ResourceImageDefault *>(resources[index]);

        const std::pair<const tessel::const_string &, const std::string &> strings[] = {
            {image->get_Name(), images[index].name},
            {image->get_Path(), images[index].path},
            {image->get_Codec(), images[index].codec},
        };

        for( const auto & string : strings )
        {
            EXPECT_EQ( string.second, std::string( string.first.c_str(), string.first.size() ) ) << index;
            // Each string must have a NUL right at its size, so c_str() stops where size() says.
            EXPECT_EQ( '\0', string.first.c_str()[string.first.size()] ) << index;
        }
    }
}

TEST( LoaderEngine, OpenFailuresAndTheExistFlag )
{
    struct Case
    {
        const char * pak;
        const char * path;
        bool put;
        bool exist;
        const char * message;
    };

    // The flag starts as the opposite of what the load must leave; an empty path leaves it be.
    const Case cases[] = {
        {"Pak", "missing.bin", false, false, "LoaderEngine::import invalid open bin 'Pak':'missing.bin'"},
        {"NoSuchPak", "load.bin", true, false, "LoaderEngine::import invalid open bin 'NoSuchPak':'load.bin'"},
        {"Pak", "", false, true, "LoaderEngine::import invalid open bin 'Pak' path is empty"},
        {"Pak", "load.bin", true, true, "LoaderEngine::importBin_ invalid size (empty)"},
    };

    for( const Case & item : cases )
    {
        // Cases that need a file put an empty one, so the open succeeds and the size check is what
        // fails.
        if( item.put == true )
        {
            ResourcesEnvironment::putFile( item.path, std::string() );
        }

        ResourcesEnvironment::logger().clear();

        Vellum::Meta_Pak pak;
        // An empty path must leave the flag untouched, so it starts true there; every other case
        // starts opposite to the expected value, for example false for the empty file that must
        // come back true.
        bool exist = *item.path == '\0' ? true : !item.exist;
        EXPECT_FALSE( ResourcesEnvironment::loader()->load( ResourcesEnvironment::cs( item.pak ), ResourcesEnvironment::cs( item.path ), &pak, exist ) ) << item.message;
        EXPECT_EQ( item.exist, exist ) << item.message;
        EXPECT_TRUE( ResourcesEnvironment::logger().contains( item.message ) ) << item.message;
    }
}

TEST( LoaderEngine, HeaderAndBlockFailures )
{
    const std::string valid = compileFile( s_workedExample );
    // The 91 compressed bytes after the 20-byte header, reused under forged headers.
    const std::string block = valid.substr( 20 );

    std::string protocol64 = valid;
    // Bytes 4 and 8 are the low bytes of the protocol and format fields; byte 0 is part of the
    // magic.
    protocol64[4] = 64;
    std::string format3 = valid;
    format3[8] = 3;
    std::string magic = valid;
    magic[0] = 0;

    std::string garbage = valid;
    // Keeps the header but overwrites the whole compressed block with 0xF0 bytes.
    for( std::size_t index = 20; index != garbage.size(); ++index )
    {
        garbage[index] = static_cast<char>(0xF0);
    }

    struct Case
    {
        const char * what;
        std::string file;
        // Null: the loader says nothing.
        const char * message;
    };

    // Header faults (wrong magic, protocol or format, or a header cut at 10, 12 or 14 bytes) fail
    // without a loader log line. A bad block fails in decompression, and sizes the file cannot
    // hold fail the size check: 91 * 255 + 1 = 23206 asks more than 255 payload bytes for each of
    // the 91 compressed ones.
    const Case cases[] = {
        {"wrong magic", magic, nullptr},
        {"protocol version 64", protocol64, nullptr},
        {"format version 3", format3, nullptr},
        {"a header of 10 bytes", valid.substr( 0, 10 ), nullptr},
        {"no sizes", valid.substr( 0, 12 ), nullptr},
        {"half a payload size", valid.substr( 0, 14 ), nullptr},
        {"a block that does not decompress", garbage, "ArchiveService::decomress: invalid decompress"},
        {"a payload size one too large", header( 0xBABEBEAD, 65, 2, 98, 91 ) + block, "ArchiveService::decomress: invalid decompress"},
        {"a payload size one too small", header( 0xBABEBEAD, 65, 2, 96, 91 ) + block, "ArchiveService::decomress: invalid decompress"},
        {"a compressed size beyond the file", header( 0xBABEBEAD, 65, 2, 97, 92 ) + block, "LoaderEngine::importBin_ invalid sizes: payload 97 compressed 92 in 91 bytes"},
        {"a huge compressed size", header( 0xBABEBEAD, 65, 2, 0xFFFFFF00u, 0x01000000u ) + block, "LoaderEngine::importBin_ invalid sizes"},
        {"a payload size no block can give", header( 0xBABEBEAD, 65, 2, 91 * 255 + 1, 91 ) + block, "LoaderEngine::importBin_ invalid sizes: payload 23206 compressed 91 in 91 bytes"},
    };

    for( const Case & item : cases )
    {
        ResourcesEnvironment::logger().clear();

        Vellum::Meta_DataBlock metadata;
        bool exist = false;
        EXPECT_FALSE( loadFile( item.file, &metadata, exist ) ) << item.what;
        // Every case opens the file, so exist must end true even though the load fails.
        EXPECT_TRUE( exist ) << item.what;
        EXPECT_TRUE( metadata.get_Generators_Resource().empty() ) << item.what;

        if( item.message == nullptr )
        {
            EXPECT_FALSE( loaderLogged() ) << item.what;
        }
        else
        {
            EXPECT_TRUE( ResourcesEnvironment::logger().contains( item.message ) ) << item.what;
        }
    }
}

TEST( LoaderEngine, PayloadFailures )
{
    PayloadWriter strings;
    strings.string( "Default" );

    // 1 attribute, Name as marker plus index 0 (Default), then zero include and generator group
    // counts.
    std::string block = std::string( "\x01\x01\xFF\xFF\xFF\xFF", 6 ) + std::string( 1, '\0' ) + std::string( 2, '\0' );

    std::string good = strings.payload( 1, block );

    std::string longString;
    PayloadWriter::u32( longString, 1 );
    // A table of one string whose long-form length is 256, but only 10 bytes follow.
    longString += hex( "ff 00 01 00 00" ) + std::string( 10, 'x' );

    std::string manyStrings;
    // A count of 0x7FFFFFFF strings with eight zero bytes behind it, far fewer bytes than the
    // count asks for.
    PayloadWriter::u32( manyStrings, 0x7FFFFFFF );
    manyStrings += std::string( 8, '\0' );

    // The table's walk at its edges: a long length cut short, and a short string one byte
    // longer than what is left.
    std::string cutLength;
    PayloadWriter::u32( cutLength, 2 );
    // Count 2: the one-byte-length string "a", then a long length with only three of its four
    // bytes.
    cutLength += hex( "01 61 ff 01 00 00" );

    std::string pastTheEnd;
    PayloadWriter::u32( pastTheEnd, 2 );
    // Count 2: "a", then a length of 5 with four bytes left.
    pastTheEnd += hex( "01 61 05" ) + std::string( 4, 'x' );

    struct Case
    {
        const char * what;
        std::string payload;
        const char * message;
    };

    // In good, the u32 count and "07 Default" fill the first 12 bytes, so the root id comes next;
    // "ff 01" there is a long form three bytes short. Root id 2 is the pak's, refused for a data
    // block. Three bytes cannot hold the u32 string count, and nothing is logged.
    const Case cases[] = {
        {"one byte after the root", good + std::string( 1, '\0' ), "LoaderEngine::loadBinary invlid parse (read != archive)"},
        {"a long string running past the payload", longString, "LoaderEngine::loadBinary invlid read string (error)"},
        {"a string count far beyond the payload", manyStrings, "LoaderEngine::loadBinary invlid read string (error)"},
        {"a long length cut short", cutLength, "LoaderEngine::loadBinary invlid read string (error)"},
        {"a string one byte past the payload", pastTheEnd, "LoaderEngine::loadBinary invlid read string (error)"},
        {"the pak root id in a data block", strings.payload( 2, block ), "LoaderEngine::loadBinary invlid parse (error)"},
        {"a root id that does not fit", good.substr( 0, 12 ) + hex( "ff 01" ), "LoaderEngine::loadBinary invlid parse (error)"},
        {"a string count cut short", std::string( 3, '\0' ), nullptr},
    };

    for( const Case & item : cases )
    {
        ResourcesEnvironment::logger().clear();

        Vellum::Meta_DataBlock metadata;
        EXPECT_FALSE( ResourcesEnvironment::loadPayload( item.payload, &metadata ) ) << item.what;

        if( item.message != nullptr )
        {
            EXPECT_TRUE( ResourcesEnvironment::logger().contains( item.message ) ) << item.what;
        }
        else
        {
            EXPECT_FALSE( loaderLogged() ) << item.what;
        }

        EXPECT_EQ( 0u, metadata.get_Name().size() ) << item.what << ": nothing half imported";
    }

    Vellum::Meta_DataBlock loaded;
    EXPECT_TRUE( ResourcesEnvironment::loadPayload( good, &loaded ) );
    EXPECT_STREQ( "Default", loaded.get_Name().c_str() );

    // Lengths in the long form, a small one among them, are read as the short: the root's name
    // is each of the table's strings in turn.
    const std::string texts[] = {"abc", std::string( 300, 'L' ), "ok"};

    for( std::uint32_t index = 0; index != 3; ++index )
    {
        std::string longForms;
        PayloadWriter::u32( longForms, 3 );
        // Three strings whose lengths are 3 and 300 in the five-byte form and 2 in one byte.
        longForms += hex( "ff 03 00 00 00" ) + texts[0] + hex( "ff 2c 01 00 00" ) + texts[1] + hex( "02" ) + texts[2];
        // Root id 1, then one attribute, Name, pointing at string index 0, 1 or 2 in turn, and two
        // zero group counts.
        longForms += hex( "01 01 01 ff ff ff ff" ) + std::string( 1, static_cast<char>(index) ) + std::string( 2, '\0' );

        Vellum::Meta_DataBlock named;
        ASSERT_TRUE( ResourcesEnvironment::loadPayload( longForms, &named ) ) << index;
        EXPECT_EQ( texts[index], std::string( named.get_Name().c_str(), named.get_Name().size() ) ) << index;
    }
}

namespace
{
    // A root of id 1 whose attributes are strings taken by value while the block is read, as a
    // reader of its own may take them, not referred to in the table.
    class StringValuesRecord final
        : public Ledgrin::Metadata
    {
    public:
        // Every hook but _parseAttributes refuses, so any path that reaches one fails the load.
        bool _parseAttribute( const void *, std::size_t, std::size_t &, std::uint32_t ) override
        {
            return false;
        }

        // Reads _count attributes that must each have id 1, copying each const string by value
        // into values; any other id refuses the record.
        bool _parseAttributes( Ledgrin::Reader & _reader, std::uint32_t _count ) override
        {
            for( std::uint32_t index = 0; index != _count; ++index )
            {
                if( _reader.readCompact() != 1 )
                {
                    return false;
                }

                tessel::const_string value;
                Ledgrin::read( _reader, value );
                values.push_back( value );
            }

            return true;
        }

        bool _prepareIncludes( std::uint32_t, std::uint32_t ) override
        {
            return false;
        }

        bool _parseInclude( const void *, std::size_t, std::size_t &, std::uint32_t ) override
        {
            return false;
        }

        bool _parseGenerator( const void *, std::size_t, std::size_t &, std::uint32_t ) override
        {
            return false;
        }

        std::uint32_t getId() const override
        {
            return 1;
        }

        const char * getName() const override
        {
            return "StringValues";
        }

        // Clears what a partial read added; the failing case below expects no values even though
        // its first attribute is read before the bad index.
        void _reset() override
        {
            values.clear();
        }

    public:
        std::vector<tessel::const_string> values;
    };
}

TEST( LoaderEngine, StringsTakenByValueWhileABlockIsReadAreTheTables )
{
    PayloadWriter strings;
    strings.string( "first" );
    strings.string( "second" );

    struct Case
    {
        const char * what;
        std::string indices;
        std::vector<std::string> values;
    };

    const Case cases[] = {
        {"both, the last first", hex( "01" ) + hex( "00" ), {"second", "first"}},
        {"one of them twice", hex( "00" ) + hex( "00" ), {"first", "first"}},
        {"an index past the table", hex( "00" ) + hex( "02" ), {}},
    };

    for( const Case & item : cases )
    {
        // Two attributes, each id 1, then the marker and the index from the case, then zero
        // include and generator counts.
        std::string record = hex( "02" );

        for( char index : item.indices )
        {
            record += hex( "01 ff ff ff ff" ) + std::string( 1, index );
        }

        record += hex( "00 00" );

        StringValuesRecord root;
        const bool loaded = ResourcesEnvironment::loadPayload( strings.payload( 1, record ), &root );

        // Loads only when every index is inside the two-entry table.
        EXPECT_EQ( item.values.empty() == false, loaded ) << item.what;
        ASSERT_EQ( item.values.size(), root.values.size() ) << item.what;

        for( std::size_t index = 0; index != item.values.size(); ++index )
        {
            EXPECT_EQ( item.values[index], std::string( root.values[index].c_str(), root.values[index].size() ) ) << item.what;
        }
    }
}

TEST( LoaderEngine, PayloadsThatEndEarlyKeepTheDefaults )
{
    struct Case
    {
        const char * what;
        std::string payload;
    };

    std::string unused;
    PayloadWriter::u32( unused, 2 );
    // Two strings, "A" and an empty one, with nothing after the table.
    unused += hex( "01 41 00" );

    // Payloads that stop after the string table or after the root id still load and leave the
    // block at its defaults, as three zero counts do.
    const Case cases[] = {
        {"no strings and nothing else", hex( "00 00 00 00" )},
        {"strings but no root", unused},
        {"a root id and no root record", hex( "00 00 00 00 01" )},
        {"a root of three zero counts", hex( "00 00 00 00 01 00 00 00" )},
    };

    for( const Case & item : cases )
    {
        Vellum::Meta_DataBlock block;
        EXPECT_TRUE( ResourcesEnvironment::loadPayload( item.payload, &block ) ) << item.what;
        EXPECT_EQ( 0u, block.get_Name().size() ) << item.what;
        EXPECT_TRUE( block.get_Generators_Resource().empty() ) << item.what;
    }
}

TEST( LoaderEngine, DamagedFilesFailCleanly )
{
    const std::string valid = compileFile(
        "<DataBlock Name=\"Damaged\">\n"
        "  <Include Path=\"other.bin\"/>\n"
        "  <ResourceShape Name=\"Shape\" Type=\"ResourceShape\" Polygon=\"0 0 10 0 10 10\"/>\n"
        "  <ResourcePlaylist Name=\"Music\" Type=\"ResourcePlaylist\" Loop=\"1\">\n"
        "    <Tracks><Track Path=\"a.ogg\"/><Track Path=\"b.ogg\" Codec=\"oggSound\"/></Tracks>\n"
        "  </ResourcePlaylist>\n"
        "</DataBlock>\n" );

    // Every cut of the file fails and leaves the record empty.
    for( std::size_t size = 0; size != valid.size(); ++size )
    {
        Vellum::Meta_DataBlock block;
        bool exist = false;
        // Each prefix shorter than the whole file, from empty up, must fail with exist still true.
        EXPECT_FALSE( loadFile( valid.substr( 0, size ), &block, exist ) ) << size;
        EXPECT_TRUE( exist );
        EXPECT_EQ( 0u, block.get_Name().size() ) << size;
        EXPECT_TRUE( block.get_Includes_Include().empty() ) << size;
    }

    // Every payload cut and every damaged payload byte is read safely: whatever the answer, a
    // failure leaves the record empty.
    VellumWriter::DescriptionCompiler compiler;
    std::string payload;
    ASSERT_TRUE( compiler.compilePayload(
        "<DataBlock Name=\"Damaged\">\n"
        "  <ResourceShape Name=\"Shape\" Type=\"ResourceShape\" Polygon=\"0 0 10 0 10 10\"/>\n"
        "  <ResourceAnimation Name=\"Walk\" Type=\"ResourceAnimation\"><Sequence ResourceImageName=\"Shape\" Delay=\"10\"/></ResourceAnimation>\n"
        "</DataBlock>\n", payload ) );

    // Cuts start at 4 bytes, the string count; a cut may still load, so only failures are checked.
    for( std::size_t size = 4; size != payload.size(); ++size )
    {
        Vellum::Meta_DataBlock block;
        if( ResourcesEnvironment::loadPayload( payload.substr( 0, size ), &block ) == false )
        {
            EXPECT_EQ( 0u, block.get_Name().size() ) << size;
        }
    }

    for( std::size_t index = 0; index != payload.size(); ++index )
    {
        for( int damage : {0xFF, 0x80, 0x7F, 0x01} )
        {
            std::string damaged = payload;
            // XOR with 0xFF, 0x80, 0x7F or 0x01 flips all the bits, the top bit, the low seven or
            // the lowest bit of each byte in turn.
            damaged[index] = static_cast<char>(damaged[index] ^ damage);

            Vellum::Meta_DataBlock block;
            if( ResourcesEnvironment::loadPayload( damaged, &block ) == false )
            {
                EXPECT_TRUE( block.get_Generators_Resource().empty() ) << index;
            }
        }
    }
}

TEST( LoaderEngine, WithoutItsArchivatorNothingLoads )
{
    Tavik::LoaderServiceInterface * loader = nullptr;
    // A loader of its own, given the provider but not initialised as the shared one is.
    ASSERT_TRUE( Tavik::serviceCreateLoaderService( &loader ) );
    loader->setServiceProvider( ResourcesEnvironment::provider() );

    ResourcesEnvironment::putFile( "load.bin", compileFile( s_workedExample ) );
    ResourcesEnvironment::logger().clear();

    Vellum::Meta_DataBlock block;
    bool exist = false;
    // The load fails with no loader log line, yet exist comes back true.
    EXPECT_FALSE( loader->load( ResourcesEnvironment::pak(), ResourcesEnvironment::cs( "load.bin" ), &block, exist ) );
    EXPECT_TRUE( exist );
    EXPECT_FALSE( loaderLogged() );

    Tavik::serviceDestroyLoaderService( loader );

    // Creation needs somewhere to put the loader, and destroying null is accepted.
    EXPECT_FALSE( Tavik::serviceCreateLoaderService( nullptr ) );
    Tavik::serviceDestroyLoaderService( nullptr );
}
