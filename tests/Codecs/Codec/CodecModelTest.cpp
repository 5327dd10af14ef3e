/*
 * Tests the shared decoder and encoder base classes through two small subclasses, HeaderDecoder
 * and NullEncoder, and also tests the image-expansion helpers. The decoder tests follow the life
 * cycle: initialize runs once, prepareData takes a stream and reads its header, rewind returns
 * behind the header, finalize drops the stream, and release runs the finalize hook again. Other
 * tests pin down the order of option checks, the copying of codec data info, the pooling of
 * decoders by their factory, and that each real image decoder refuses to decode before
 * prepareData. HeaderDecoder records its hook calls in static counters, which SetUp resets.
 */
#include "Support/TestServices.h"
#include "Codecs/Codec/CodecFactory.h"
#include "Codecs/Codec/ImageCodecHelper.h"
#include "Codecs/Codec/ImageDecoder.h"
#include "Codecs/Codec/ImageEncoder.h"
#include "Codecs/ImageDecoderArchive/ImageDecoderArchive.h"
#include "Codecs/ImageDecoderDDS/ImageDecoderDDS.h"
#include "Codecs/ImageDecoderETC1/ImageDecoderETC1.h"
#include "Codecs/ImageDecoderJPEG/ImageDecoderJPEG.h"
#include "Codecs/ImageDecoderMemory/ImageDecoderMemory.h"
#include "Codecs/ImageDecoderPNG/ImageDecoderPNG.h"
#include "Codecs/ImageDecoderPVRTC/ImageDecoderPVRTC.h"
#include "Codecs/ImageDecoderWEBP/ImageDecoderWEBP.h"

#include "Support/Codecs/CodecsEnvironment.h"
#include "Support/Codecs/DecoderTestHelper.h"
#include "Support/StringOutput.h"
#include "Support/Codecs/TestInputStream.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    // Counts of calls to the decoder hooks.
    struct DecoderCounters
    {
        int initialized = 0;
        int finalized = 0;
    };

    // Reads a 5-byte header; _initialize fails when the counters ask for it.
    class HeaderDecoder
        : public ImageDecoder
    {
    public:
        // These are static so tests can reach them through the class, since decoders come from a
        // factory and may already be released.
        static DecoderCounters counters;
        static bool failInitialize;

    public:
        std::size_t decode( void * _buffer, std::size_t _bufferSize ) override
        {
            // Copies raw bytes from the current stream position; there is no format to decode.
            return m_stream->read( _buffer, static_cast<std::uint32_t>(_bufferSize) );
        }

    protected:
        bool _initialize() override
        {
            ++counters.initialized;

            // Failing here lets a test see how the base class behaves when initialization is
            // refused.
            return failInitialize == false;
        }

        void _finalize() override
        {
            ++counters.finalized;
        }

        bool _prepareData() override
        {
            char header[5];

            // The header counts as read only when all 5 bytes arrive; a shorter stream makes
            // prepareData fail.
            return m_stream->read( header, 5 ) == 5;
        }
    };

    DecoderCounters HeaderDecoder::counters;
    bool HeaderDecoder::failInitialize = false;

    class NullEncoder
        : public ImageEncoder
    {
    public:
        std::size_t encode( const void * _buffer, const void * _dataInfo ) override
        {
            (void)_buffer;
            (void)_dataInfo;

            // Writes a single byte and reports 1 only when the write succeeded.
            return m_stream->write( "x", 1 ) == true ? 1 : 0;
        }
    };

    class CodecModelTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            HeaderDecoder::counters = DecoderCounters();
            HeaderDecoder::failInitialize = false;
            TestServices::get().logger().clear();
        }

        DecoderInterfacePtr makeDecoder()
        {
            // A new factory is made for each decoder, and the decoder stays usable after this
            // local factory pointer is gone.
            DecoderFactoryInterfacePtr factory( new DecoderFactory<HeaderDecoder>( CodecsEnvironment::provider(), CodecsEnvironment::cs( "headerImage" ) ) );

            return factory->createDecoder();
        }
    };
}

TEST_F( CodecModelTest, DecoderLifeCycleRunsOnceAndFinalizesOnRelease )
{
    DecoderInterfacePtr decoder = this->makeDecoder();

    // The factory passes its provider on to every decoder it creates.
    ASSERT_EQ( decoder->getServiceProvider(), CodecsEnvironment::provider() );
    EXPECT_TRUE( decoder->initialize() );
    // A second initialize is refused and logged, and the hook ran only once.
    EXPECT_FALSE( decoder->initialize() );
    EXPECT_TRUE( TestServices::get().logger().contains( "Decoder::initialize: alredy initialize!" ) );
    EXPECT_EQ( HeaderDecoder::counters.initialized, 1 );

    // Finalised by hand and again by the release: the hook must cope with both.
    decoder->finalize();
    decoder = nullptr;

    // Two calls show that the hook ran for the explicit finalize and again on release.
    EXPECT_EQ( HeaderDecoder::counters.finalized, 2 );
}

TEST_F( CodecModelTest, FinalizeWithoutInitializeOnlyLogs )
{
    HeaderDecoder::failInitialize = true;

    DecoderInterfacePtr decoder = this->makeDecoder();
    // The hook refused, so initialize fails and the decoder counts as never initialized.
    EXPECT_FALSE( decoder->initialize() );

    decoder = nullptr;

    // Releasing such a decoder skips the finalize hook and only logs the message checked next.
    EXPECT_EQ( HeaderDecoder::counters.finalized, 0 );
    EXPECT_TRUE( TestServices::get().logger().contains( "Decoder::initialize: alredy finalize!" ) );
}

TEST_F( CodecModelTest, RewindGoesBackBehindTheHeader )
{
    DecoderInterfacePtr decoder = this->makeDecoder();
    ASSERT_TRUE( decoder->initialize() );

    // "HEAD!" fills the 5-byte header, which leaves "pixels" as the data.
    InputStreamInterfacePtr stream = testStream( "HEAD!pixels" );
    ASSERT_TRUE( decoder->prepareData( stream ) );
    EXPECT_EQ( decoder->getStream(), stream );

    char first[6] = {};
    // Reads the 6 data bytes, which leaves the stream at its end.
    ASSERT_EQ( decoder->decode( first, 6 ), 6u );
    // Rewind returns to the position after the header, not to the start, so the same 6 bytes are
    // read again.
    ASSERT_TRUE( decoder->rewind() );

    char again[6] = {};
    ASSERT_EQ( decoder->decode( again, 6 ), 6u );
    EXPECT_EQ( std::string( again, 6 ), "pixels" );

    // Finalising lets go of the stream.
    decoder->finalize();
    EXPECT_EQ( decoder->getStream(), nullptr );
}

TEST_F( CodecModelTest, PrepareDataRefusesNoStreamAndShortHeader )
{
    DecoderInterfacePtr decoder = this->makeDecoder();
    ASSERT_TRUE( decoder->initialize() );

    // A null stream is refused, and with no stream there is nothing to rewind.
    EXPECT_FALSE( decoder->prepareData( nullptr ) );
    EXPECT_FALSE( decoder->rewind() );
    // Three bytes cannot fill the 5-byte header.
    EXPECT_FALSE( decoder->prepareData( testStream( "HEA" ) ) );
}

TEST_F( CodecModelTest, ImageOptionsAreCheckedPitchFirst )
{
    DecoderInterfacePtr decoder = this->makeDecoder();

    struct Case
    {
        ImageCodecOptions options;
        bool result;
        std::string messages;
    };

    // Each case gives three option values, with pitch second and channels third. With both zero
    // only the pitch message appears, so checking stops at the first fault.
    const Case cases[] = {
        {{0, 0, 0}, false, "ImageDecoder::setOptions pitch == 0\n"},
        {{0, 16, 0}, false, "ImageDecoder::setOptions channels == 0\n"},
        {{0, 16, 4}, true, ""},
    };

    for( const Case & c : cases )
    {
        TestServices::get().logger().clear();

        EXPECT_EQ( decoder->setOptions( &c.options ), c.result );
        EXPECT_EQ( TestServices::get().logger().text(), c.messages );
    }

    // Null checks the stored options again, which are valid now.
    EXPECT_TRUE( decoder->setOptions( nullptr ) );

    // Refused values stay stored, so the next null check refuses them too.
    const ImageCodecOptions bad = {0, 0, 4};
    EXPECT_FALSE( decoder->setOptions( &bad ) );
    EXPECT_FALSE( decoder->setOptions( nullptr ) );
}

TEST_F( CodecModelTest, DataInfoIsCopiedWhole )
{
    DecoderInterfacePtr decoder = this->makeDecoder();

    // The pointer is taken before setCodecDataInfo, yet afterwards it shows the new values, so it
    // points to the decoder's own stored copy.
    const ImageCodecDataInfo * stored = static_cast<const ImageCodecDataInfo *>(decoder->getCodecDataInfo());
    // These are the defaults before any info is set.
    EXPECT_EQ( stored->mipmaps, 1u );
    EXPECT_EQ( stored->depth, 1u );
    EXPECT_EQ( stored->quality, 100u );
    EXPECT_EQ( stored->format, PF_UNKNOWN );

    ImageCodecDataInfo info;
    info.mipmaps = 3;
    info.width = 7;
    info.height = 9;
    info.channels = 4;
    info.quality = 50;
    info.format = PF_DXT5;
    // reserved is set too, so the comparison covers every field.
    info.reserved = 0xABCD;
    decoder->setCodecDataInfo( &info );

    EXPECT_EQ( std::memcmp( stored, &info, sizeof( info ) ), 0 );
    // The struct is eight 32-bit fields with no padding, so the memcmp over sizeof compares only
    // field values.
    EXPECT_EQ( sizeof( ImageCodecDataInfo ), 8 * sizeof( std::uint32_t ) );
}

TEST_F( CodecModelTest, FactoryHandsOutPooledDecodersWithTheirProvider )
{
    DecoderFactoryInterfacePtr factory( new DecoderFactory<HeaderDecoder>( CodecsEnvironment::provider(), CodecsEnvironment::cs( "headerImage" ) ) );
    // The factory reports the type it was created with.
    EXPECT_EQ( factory->getType(), CodecsEnvironment::cs( "headerImage" ) );

    std::vector<DecoderInterfacePtr> decoders;
    for( int i = 0; i != 9; ++i )
    {
        decoders.push_back( factory->createDecoder() );
        EXPECT_TRUE( decoders.back()->initialize() );
    }

    DecoderInterface * ninth = decoders.back().get();
    // Releasing the last decoder returns it to the factory's pool.
    decoders.pop_back();

    // A released decoder's place is the next one handed out; its once-only flag starts anew.
    DecoderInterfacePtr reused = factory->createDecoder();
    EXPECT_EQ( reused.get(), ninth );
    // initialize succeeds again although this object was initialized before its release.
    EXPECT_TRUE( reused->initialize() );

    // The factory outlives its registration while decoders are out.
    factory = nullptr;
    decoders.clear();
    reused = nullptr;
}

TEST_F( CodecModelTest, EveryImageDecoderRefusesToDecodeBeforeItIsPrepared )
{
    // One of each image decoder, each made by the test helper under its own type name.
    const DecoderInterfacePtr decoders[] = {
        DovalineTest::makeDecoder<ImageDecoderPNG>( "pngImage" ),
        DovalineTest::makeDecoder<ImageDecoderJPEG>( "jpegImage" ),
        DovalineTest::makeDecoder<ImageDecoderWEBP>( "webpImage" ),
        DovalineTest::makeDecoder<ImageDecoderDDS>( "ddsImage" ),
        DovalineTest::makeDecoder<ImageDecoderPVRTC>( "pvrImage" ),
        DovalineTest::makeDecoder<ImageDecoderETC1>( "etcImage" ),
        DovalineTest::makeDecoder<ImageDecoderMemory>( "memoryImage" ),
        DovalineTest::makeDecoder<ImageDecoderArchive>( "archiveImage" ),
    };

    ImageCodecDataInfo info;
    info.width = 4;
    info.height = 4;
    info.channels = 4;

    for( const DecoderInterfacePtr & decoder : decoders )
    {
        ASSERT_NE( decoder, nullptr );

        decoder->setCodecDataInfo( &info );
        // A pitch of 16 fits 4 pixels of 4 channels, which matches the 4 by 4 info set above.
        ASSERT_TRUE( DovalineTest::setImageOptions( decoder, 0, 16, 4 ) );

        std::vector<std::uint8_t> buffer( 64, 0xEE );
        // No stream was prepared, so decode returns 0 and leaves the buffer untouched, still
        // filled with 0xEE.
        EXPECT_EQ( decoder->decode( buffer.data(), buffer.size() ), 0u );
        EXPECT_EQ( buffer, std::vector<std::uint8_t>( 64, 0xEE ) );
        EXPECT_FALSE( decoder->rewind() );
    }
}

TEST_F( CodecModelTest, EncoderInitializesOnceWithItsStream )
{
    EncoderFactoryInterfacePtr factory( new EncoderFactory<NullEncoder>( CodecsEnvironment::provider(), CodecsEnvironment::cs( "nullImage" ) ) );
    EncoderInterfacePtr encoder = factory->createEncoder();

    OutputStreamInterfacePtr stream( new FactorableUnique<Tavik::StringOutput>() );
    EXPECT_TRUE( encoder->initialize( stream ) );
    // Like a decoder, an encoder initializes only once, and the first call stores the stream.
    EXPECT_FALSE( encoder->initialize( stream ) );
    EXPECT_EQ( encoder->getStream(), stream );

    const ImageCodecOptions options = {0, 0, 0};
    // Unlike the decoder, the encoder accepts all-zero options.
    EXPECT_TRUE( encoder->setOptions( &options ) );
    EXPECT_EQ( encoder->encode( nullptr, nullptr ), 1u );

    encoder->finalize();
    // Finalising the encoder drops its stream as well.
    EXPECT_EQ( encoder->getStream(), nullptr );
}

namespace
{
    // One expansion case: the source channels per pixel (1 or 3), the image size in pixels, and
    // the row pitch in bytes.
    struct ExpandCase
    {
        std::uint32_t from;
        std::uint32_t width;
        std::uint32_t height;
        std::uint32_t pitch;
    };
}

TEST_F( CodecModelTest, ExpandWidensRowsInPlaceAndLeavesGaps )
{
    // Pitches equal to width times 4 leave no gap. Pitch 23 for width 5 and pitch 20 for width 4
    // leave 3 and 4 spare bytes per row, which must stay untouched; the last case is a single
    // pixel.
    const ExpandCase cases[] = {
        {1, 3, 2, 12},
        {1, 5, 3, 23},
        {3, 3, 2, 12},
        {3, 4, 3, 20},
        {3, 1, 1, 4},
    };

    for( const ExpandCase & c : cases )
    {
        const std::uint32_t size = c.pitch * c.height;
        std::vector<std::uint8_t> buffer( size, 0xEE );

        // Source pixels at the start of each row, as a decoder reads them in.
        for( std::uint32_t r = 0; r != c.height; ++r )
        {
            for( std::uint32_t i = 0; i != c.width * c.from; ++i )
            {
                // Each row's bytes count up from the row number times 40, so every value is
                // distinct and shows its row. For example, with 3 channels pixel 2 of row 1 reads
                // 46, 47 and 48.
                buffer[r * c.pitch + i] = static_cast<std::uint8_t>(r * 40 + i);
            }
        }

        // Both helpers work in place on the same buffer and widen each row from its start.
        const bool done = c.from == 1
            ? Helper::imageExpand1to4( buffer.data(), c.width, c.height, c.pitch )
            : Helper::imageExpand3to4( buffer.data(), c.width, c.height, c.pitch );
        ASSERT_TRUE( done );

        for( std::uint32_t r = 0; r != c.height; ++r )
        {
            const std::uint8_t * row = buffer.data() + r * c.pitch;

            for( std::uint32_t x = 0; x != c.width; ++x )
            {
                if( c.from == 1 )
                {
                    // For one channel only the fourth byte of each pixel is checked, and it must
                    // hold the source value.
                    EXPECT_EQ( row[x * 4 + 3], static_cast<std::uint8_t>(r * 40 + x) );
                }
                else
                {
                    for( std::uint32_t k = 0; k != 3; ++k )
                    {
                        EXPECT_EQ( row[x * 4 + k], static_cast<std::uint8_t>(r * 40 + x * 3 + k) );
                    }

                    // The three source channels go to the first three bytes, and the fourth byte
                    // is set to 255.
                    EXPECT_EQ( row[x * 4 + 3], 255 );
                }
            }

            // The bytes past width times 4 in each row are never written.
            for( std::uint32_t i = c.width * 4; i != c.pitch; ++i )
            {
                EXPECT_EQ( row[i], 0xEE ) << "gap byte " << i << " of row " << r;
            }
        }
    }
}

TEST_F( CodecModelTest, ExpandRefusesAPitchTooNarrowForFourChannels )
{
    std::vector<std::uint8_t> buffer( 2 * 11, 0x11 );
    const std::vector<std::uint8_t> before = buffer;

    // A pitch of 11 is below 3 pixels times 4 bytes, which is 12, so both helpers refuse.
    EXPECT_FALSE( Helper::imageExpand1to4( buffer.data(), 3, 2, 11 ) );
    EXPECT_FALSE( Helper::imageExpand3to4( buffer.data(), 3, 2, 11 ) );
    // A refused expansion leaves the buffer unchanged.
    EXPECT_EQ( buffer, before );
}
