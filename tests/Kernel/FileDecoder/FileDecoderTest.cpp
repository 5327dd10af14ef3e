// Opening a file through a decoder: each failing step says the caller's own message with the
// request's values in it, and only a decoder of the kind asked for, set up and prepared, comes back.

#include "Kernel/FileDecoder/FileDecoder.h"

#include "Support/Codecs/CodecsEnvironment.h"
#include "Support/Codecs/MemoryFileGroup.h"
#include "Support/TestServices.h"

#include "Codecs/Codec/CodecFactory.h"
#include "Codecs/Codec/ImageDecoder.h"

#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/Codec/SoundCodecInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    // Reads files that begin with "IMAGE"; anything else is no image of its kind.
    class HeaderImageDecoder
        : public ImageDecoder
    {
    public:
        // Produces no data; these tests only open and prepare decoders.
        std::size_t decode( void *, std::size_t ) override
        {
            return 0;
        }

    protected:
        bool _prepareData() override
        {
            char header[5] = {};

            // Preparation succeeds only when the first five bytes read are exactly "IMAGE", so
            // "BROKEN" and any file shorter than five bytes fail.
            return m_stream->read( header, sizeof( header ) ) == sizeof( header ) && std::memcmp( header, "IMAGE", 5 ) == 0;
        }
    };

    class FileDecoderTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ServiceProviderInterface * provider = CodecsEnvironment::provider();

            // The codec service lives on across tests, so the decoder is registered only once per
            // process.
            static bool registered = false;
            if( registered == false )
            {
                registered = true;
                Helper::getService<CodecServiceInterface>( provider )->registerDecoder( CodecsEnvironment::cs( "headerImage" )
                    , DecoderFactoryInterfacePtr( new DecoderFactory<HeaderImageDecoder>( provider, CodecsEnvironment::cs( "headerImage" ) ) ) );
            }

            // Puts both files back before each test: hero.img starts with the header and
            // broken.img does not.
            MemoryFileGroup::files()["pictures/hero.img"] = "IMAGE and the rest";
            MemoryFileGroup::files()["pictures/broken.img"] = "BROKEN";

            TestServices::get().logger().clear();
        }

        void TearDown() override
        {
            TestServices::get().logger().clear();
        }

        // The messages use the placeholders {name}, {group}, {path} and {codec}; the group is
        // empty, which is why a "no file" message shows nothing before the colon.
        FileDecoderRequest request( const char * _path, const char * _codec ) const
        {
            FileDecoderRequest request;
            request.group = CodecsEnvironment::cs( "" );
            request.path = CodecsEnvironment::cs( _path );
            request.codec = CodecsEnvironment::cs( _codec );
            request.name = "Hero";
            request.noFile = "Owner::open {name} no file {group}:{path}";
            request.noDecoder = "Owner::open {name} no decoder '{codec}' for {path}";
            request.noSetup = "Owner::open {name} no set-up of '{codec}'";
            request.notPrepared = "Owner::open {name} file {path} unread by {codec}";

            return request;
        }

        static std::string logged()
        {
            return TestServices::get().logger().text();
        }
    };

    TEST_F( FileDecoderTest, AFileItsDecoderReadsComesBackPreparedAndSaysNothing )
    {
        int setups = 0;
        // The set-up callback runs once with the new decoder, and its result decides whether
        // opening goes on.
        ImageDecoderInterfacePtr decoder = Helper::openFileDecoder<ImageDecoderInterface>( CodecsEnvironment::provider(), this->request( "pictures/hero.img", "headerImage" )
            , [&setups]( ImageDecoderInterface * _decoder ) { ++setups; return _decoder != nullptr; } );

        ASSERT_TRUE( decoder != nullptr );
        EXPECT_EQ( 1, setups );
        EXPECT_TRUE( decoder->getStream() != nullptr );
        EXPECT_EQ( "", logged() );
    }

    TEST_F( FileDecoderTest, EachFailingStepSaysItsOwnMessageWithTheRequestsValues )
    {
        // One case per step, in the order they run: find the file, find a decoder for the codec,
        // set it up, prepare it; each case fails at a different step.
        const struct
        {
            const char * path;
            const char * codec;
            bool refuseSetup;
            const char * message;
        } cases[] = {
            {"pictures/missing.img", "headerImage", false, "Owner::open Hero no file :pictures/missing.img"},
            {"pictures/hero.img", "noSuchCodec", false, "Owner::open Hero no decoder 'noSuchCodec' for pictures/hero.img"},
            {"pictures/hero.img", "headerImage", true, "Owner::open Hero no set-up of 'headerImage'"},
            {"pictures/broken.img", "headerImage", false, "Owner::open Hero file pictures/broken.img unread by headerImage"},
        };

        for( const auto & c : cases )
        {
            SCOPED_TRACE( c.message );
            TestServices::get().logger().clear();

            bool refuse = c.refuseSetup;
            ImageDecoderInterfacePtr decoder = Helper::openFileDecoder<ImageDecoderInterface>( CodecsEnvironment::provider(), this->request( c.path, c.codec )
                , [refuse]( ImageDecoderInterface * ) { return refuse == false; } );

            EXPECT_TRUE( decoder == nullptr );
            EXPECT_TRUE( TestServices::get().logger().contains( LM_ERROR, c.message ) ) << logged();
            // Exactly one message per failure: the steps after the failing one neither run nor
            // log.
            EXPECT_EQ( 1u, TestServices::get().logger().count( "Owner::open" ) ) << logged();
        }
    }

    TEST_F( FileDecoderTest, ADecoderOfAnotherKindIsRefusedAsNoDecoder )
    {
        // headerImage makes image decoders, so asking for a sound decoder fails the kind check and
        // is reported with the noDecoder message.
        SoundDecoderInterfacePtr decoder = Helper::openFileDecoder<SoundDecoderInterface>( CodecsEnvironment::provider(), this->request( "pictures/hero.img", "headerImage" ) );

        EXPECT_TRUE( decoder == nullptr );
        EXPECT_TRUE( TestServices::get().logger().contains( LM_ERROR, "Owner::open Hero no decoder 'headerImage' for pictures/hero.img" ) ) << logged();
    }

    TEST_F( FileDecoderTest, AStepWithoutAMessageFailsQuietlyAndUnknownNamesStayAsWritten )
    {
        FileDecoderRequest quiet = this->request( "pictures/missing.img", "headerImage" );
        // A null message means the failing step logs nothing.
        quiet.noFile = nullptr;
        EXPECT_TRUE( Helper::openFileDecoder<DecoderInterface>( CodecsEnvironment::provider(), quiet ) == nullptr );
        EXPECT_EQ( 0u, TestServices::get().logger().count( "Owner::open" ) ) << logged();
        EXPECT_EQ( 0u, TestServices::get().logger().count( "Hero" ) ) << logged();

        FileDecoderRequest odd = this->request( "pictures/missing.img", "headerImage" );
        // Each {name} is replaced; an unknown placeholder and an unclosed brace are copied as
        // written.
        odd.noFile = "{name}{name} {size} {path";
        EXPECT_TRUE( Helper::openFileDecoder<DecoderInterface>( CodecsEnvironment::provider(), odd ) == nullptr );
        EXPECT_TRUE( TestServices::get().logger().contains( "HeroHero {size} {path" ) ) << logged();
    }
}
