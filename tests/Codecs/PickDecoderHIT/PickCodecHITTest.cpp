/*
 * Tests for the HIT pick codec. The encoder and decoder are round-tripped, and files are built by
 * hand with s_file: a "HIT1" magic header with a version, the width, height, mip count and total
 * mip size as 32-bit values, then one archive block holding every mip level. s_prepared returns a
 * decoder only if prepareData accepts the file. s_decode further requires decode to fill exactly
 * the requested size. The second test checks that bad versions, mismatched sizes, truncated files
 * and failing output streams are each refused and logged.
 */
#include "Support/TestServices.h"
#include "Codecs/PickDecoderHIT/PickDecoderHIT.h"
#include "Codecs/PickEncoderHIT/PickEncoderHIT.h"

#include "Support/Codecs/ArchiveBlockWriter.h"
#include "Support/Codecs/CompressedImageFiles.h"
#include "Support/Codecs/OwnFormatTestHelper.h"
#include "Support/Codecs/TestInputStream.h"

#include <gtest/gtest.h>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    class PickCodecHITTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            TestServices::get().logger().clear();
        }
    };

    std::string s_file( std::uint32_t _version, const PickCodecDataInfo & _info, const std::string & _mips )
    {
        std::string out = ArchiveBlockWriter::magicHeader( ArchiveBlockWriter::magic( "HIT1" ), _version );
        putU32( out, _info.width );
        putU32( out, _info.height );
        putU32( out, _info.mipCount );
        putU32( out, _info.mipSize );

        // The mip levels sit back to back in a single block, so the header's mipSize is the size
        // of the whole chain.
        return out + ArchiveBlockWriter::block( _mips, false );
    }

    DecoderInterfacePtr s_prepared( const std::string & _file )
    {
        DecoderInterfacePtr decoder = makeDecoder<PickDecoderHIT>( "hitPick" );

        if( decoder->prepareData( testStream( _file ) ) == false )
        {
            return nullptr;
        }

        return decoder;
    }

    bool s_decode( const std::string & _file, std::size_t _size, std::string & _mips )
    {
        DecoderInterfacePtr decoder = s_prepared( _file );

        _mips.assign( _size, '\0' );

        // A null decoder short-circuits the check, so a refused prepareData counts as a failed
        // decode.
        return decoder != nullptr && decoder->decode( &_mips[0], _size ) == _size;
    }
}

TEST_F( PickCodecHITTest, MipBuffersRoundTripWithTheirSizes )
{
    struct Case
    {
        std::uint32_t width;
        std::uint32_t height;
        std::uint32_t mipCount;
        std::uint32_t mipSize;
        std::size_t lastLevelStart;
    };

    // 64 x 32: 2048 + 512 + 128; 5 x 3: 15 + 2 (2 x 1).
    const Case cases[] = {
        {64, 32, 3, 2688, 2560},
        {5, 3, 2, 17, 15},
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.width );
        TestServices::get().logger().clear();

        // Each level filled with its own number, so that the last level shows where it starts.
        std::string mips;
        for( std::uint32_t i = 0; i != c.mipCount; ++i )
        {
            mips.append( static_cast<std::size_t>(c.width >> i) * (c.height >> i), static_cast<char>(i + 1) );
        }

        ASSERT_EQ( mips.size(), c.mipSize );
        // find returns the first byte holding the last level's number, which is where that level
        // starts.
        EXPECT_EQ( mips.find( static_cast<char>(c.mipCount) ), c.lastLevelStart );

        PickCodecDataInfo info;
        info.width = c.width;
        info.height = c.height;
        info.mipCount = c.mipCount;
        info.mipSize = c.mipSize;

        std::size_t result = 0;
        const std::string file = encodeToString<PickEncoderHIT>( "hitPick", mips.data(), &info, result );
        EXPECT_EQ( result, c.mipSize );
        // The encoder's output must match a hand-built version 5 file byte for byte.
        EXPECT_EQ( file, s_file( 5, info, mips ) );

        DecoderInterfacePtr decoder = s_prepared( file );
        ASSERT_NE( decoder, nullptr );

        const PickCodecDataInfo * read = static_cast<const PickCodecDataInfo *>(decoder->getCodecDataInfo());
        EXPECT_EQ( read->width, c.width );
        EXPECT_EQ( read->height, c.height );
        EXPECT_EQ( read->mipCount, c.mipCount );
        EXPECT_EQ( read->mipSize, c.mipSize );

        std::string decoded( c.mipSize, '\0' );
        EXPECT_EQ( decoder->decode( &decoded[0], decoded.size() ), c.mipSize );
        EXPECT_EQ( decoded, mips );
        EXPECT_EQ( TestServices::get().logger().text(), "" );
    }
}

TEST_F( PickCodecHITTest, RefusedFilesAndWrites )
{
    PickCodecDataInfo info;
    info.width = 5;
    info.height = 3;
    info.mipCount = 2;
    info.mipSize = 17;

    const std::string mips = patternBytes( 17, 2 );
    std::string decoded;

    // A buffer of another size than mipSize.
    EXPECT_FALSE( s_decode( s_file( 5, info, mips ), 16, decoded ) );
    EXPECT_TRUE( TestServices::get().logger().contains( "PickEncoderHIT::decode invalid load magic header\n" ) );

    // Version 4.
    TestServices::get().logger().clear();
    EXPECT_EQ( s_prepared( s_file( 4, info, mips ) ), nullptr );
    EXPECT_TRUE( TestServices::get().logger().contains( "PickEncoderHIT::decode invalid load magic header\n" ) );

    // A header mip size the block does not hold: the caller would size its buffer by it.
    PickCodecDataInfo raised = info;
    // 0xFFFFFFF0 is 4294967280, far more than the 17 bytes the block holds, and prepareData
    // refuses the file rather than let a caller size a buffer by it.
    raised.mipSize = 0xFFFFFFF0;

    TestServices::get().logger().clear();
    EXPECT_EQ( s_prepared( s_file( 5, raised, mips ) ), nullptr );
    EXPECT_EQ( TestServices::get().logger().text(), "PickDecoderHIT::_prepareData invalid mip size 4294967280 block 17\n" );

    // Header and block agree on a size no lz4 block of this file can unpack to.
    std::string forged = s_file( 5, raised, mips );
    forged.resize( forged.size() - ArchiveBlockWriter::block( mips, false ).size() );
    // The block is swapped for a raw one that declares 0xFFFFFFF0 bytes but holds only the lz4
    // packing of the 17 mip bytes, so the two sizes agree and the file must still be refused.
    forged += ArchiveBlockWriter::rawBlock( 0, 0xFFFFFFF0, ArchiveBlockWriter::lz4( mips ) );

    TestServices::get().logger().clear();
    EXPECT_EQ( s_prepared( forged ), nullptr );
    EXPECT_EQ( TestServices::get().logger().text(), "PickDecoderHIT::_prepareData invalid mip size 4294967280 block 4294967280\n" );

    // Cut anywhere, the mask never loads.
    expectEveryPrefixFails( s_file( 5, info, mips ), [&]( const std::string & _file ) { return s_decode( _file, 17, decoded ); } );

    // A stream that stops taking bytes in the header or in the block.
    for( std::size_t limit : {6u, 30u} )
    {
        TestServices::get().logger().clear();

        // result starts at 1 so that the check below proves the encoder sets it to 0 on a failed
        // write.
        std::size_t result = 1;
        // A limit of 6 bytes stops the stream inside the header, and a limit of 30 stops it inside
        // the block. Both are expected to log the same magic-header write message.
        encodeToString<PickEncoderHIT>( "hitPick", mips.data(), &info, result, limit );
        EXPECT_EQ( result, 0u );
        EXPECT_TRUE( TestServices::get().logger().contains( "PickEncoderHIT::encode invalid write magic header\n" ) );
    }
}
