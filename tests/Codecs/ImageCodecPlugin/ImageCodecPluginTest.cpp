/*
 * Checks the image codec plug-in end to end against the program's shared services. Initializing it
 * registers decoder and encoder factories under type names, two dataflows and a table of file
 * extensions in the one codec service. A PNG written in memory is then decoded through that
 * service. Finalizing removes the factories and dataflows, while the extension table stays.
 * Because the services are made once per program, the order inside the single test matters: every
 * lookup before finalize expects the registrations, and every lookup after it expects them gone.
 */
#include "Support/TestServices.h"
#include "Codecs/ImageCodecPlugin/ImageCodecPlugin.h"
#include "Codecs/ImageDecoderACF/ImageDecoderACF.h"
#include "Codecs/ImageDecoderDDS/ImageDecoderDDS.h"
#include "Codecs/ImageDecoderETC1/ImageDecoderETC1.h"
#include "Codecs/ImageDecoderHTF/ImageDecoderHTF.h"
#include "Codecs/ImageDecoderJPEG/ImageDecoderJPEG.h"
#include "Codecs/ImageDecoderPNG/ImageDecoderPNG.h"
#include "Codecs/ImageDecoderPVRTC/ImageDecoderPVRTC.h"
#include "Codecs/ImageDecoderWEBP/ImageDecoderWEBP.h"
#include "Codecs/ImageEncoderACF/ImageEncoderACF.h"
#include "Codecs/ImageEncoderHTF/ImageEncoderHTF.h"
#include "Codecs/ImageEncoderJPEG/ImageEncoderJPEG.h"
#include "Codecs/ImageEncoderPNG/ImageEncoderPNG.h"
#include "Codecs/PickDecoderHIT/PickDecoderHIT.h"
#include "Codecs/PickEncoderHIT/PickEncoderHIT.h"

#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/Data/DataServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

#include "Support/Codecs/CodecsEnvironment.h"
#include "Support/Codecs/DecoderTestHelper.h"
#include "Support/Codecs/PngFileWriter.h"
#include "Support/Codecs/TestInputStream.h"

#include <gtest/gtest.h>

#include <png.h>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    // Asks the service for a decoder of the type name and checks its dynamic type. An unregistered
    // name yields a null decoder, and dynamic_cast of a null pointer gives null, so the result is
    // false rather than a crash.
    template<class T>
    bool s_isDecoder( CodecServiceInterface * _service, const char * _type )
    {
        DecoderInterfacePtr decoder = _service->createDecoder( CodecsEnvironment::cs( _type ) );

        return dynamic_cast<T *>(decoder.get()) != nullptr;
    }

    // Same check for encoders; a type with only a decoder registered, or with nothing registered,
    // gives false.
    template<class T>
    bool s_isEncoder( CodecServiceInterface * _service, const char * _type )
    {
        EncoderInterfacePtr encoder = _service->createEncoder( CodecsEnvironment::cs( _type ) );

        return dynamic_cast<T *>(encoder.get()) != nullptr;
    }
}

// One test: the plug-in's registrations live in the program's one codec service.
TEST( ImageCodecPluginTest, RegistersTheImageCodecsAndTakesThemBack )
{
    // Without a place to put the plug-in, the entry point refuses and hands nothing back.
    EXPECT_FALSE( initPluginImageCodec( nullptr ) );

    PluginInterface * plugin = nullptr;
    ASSERT_TRUE( initPluginImageCodec( &plugin ) );
    ASSERT_TRUE( plugin->initialize( CodecsEnvironment::provider() ) );

    CodecServiceInterface * service = Helper::getService<CodecServiceInterface>( CodecsEnvironment::provider() );
    ASSERT_NE( service, nullptr );

    EXPECT_TRUE( s_isDecoder<ImageDecoderPNG>( service, "pngImage" ) );
    EXPECT_TRUE( s_isDecoder<ImageDecoderJPEG>( service, "jpegImage" ) );
    EXPECT_TRUE( s_isDecoder<ImageDecoderWEBP>( service, "webpImage" ) );
    EXPECT_TRUE( s_isDecoder<ImageDecoderPVRTC>( service, "pvrImage" ) );
    EXPECT_TRUE( s_isDecoder<ImageDecoderETC1>( service, "etcImage" ) );
    EXPECT_TRUE( s_isDecoder<ImageDecoderDDS>( service, "ddsImage" ) );
    EXPECT_TRUE( s_isEncoder<ImageEncoderPNG>( service, "pngImage" ) );
    EXPECT_TRUE( s_isEncoder<ImageEncoderJPEG>( service, "jpegImage" ) );
    EXPECT_TRUE( s_isDecoder<ImageDecoderHTF>( service, "htfImage" ) );
    EXPECT_TRUE( s_isEncoder<ImageEncoderHTF>( service, "htfImage" ) );
    EXPECT_TRUE( s_isDecoder<ImageDecoderACF>( service, "acfImage" ) );
    EXPECT_TRUE( s_isEncoder<ImageEncoderACF>( service, "acfImage" ) );
    EXPECT_TRUE( s_isDecoder<PickDecoderHIT>( service, "hitPick" ) );
    EXPECT_TRUE( s_isEncoder<PickEncoderHIT>( service, "hitPick" ) );
    // The plug-in also registers dataflows under these two type names; they are checked again
    // after finalize, where they must be gone.
    EXPECT_NE( Helper::getService<DataServiceInterface>( CodecsEnvironment::provider() )->getDataflow( CodecsEnvironment::cs( "mdzModel" ) ), nullptr );
    EXPECT_NE( Helper::getService<DataServiceInterface>( CodecsEnvironment::provider() )->getDataflow( CodecsEnvironment::cs( "aekMovie" ) ), nullptr );

    // Each pair maps an extension to the type name findCodecType must give. "a.PNG" shows the
    // extension is matched without regard to case. "crn" maps to a type that has no factory.
    // "webp" is expected to map to no type, even though a webpImage decoder is registered above.
    const char * const types[][2] = {
        {"a.png", "pngImage"}, {"a.PNG", "pngImage"}, {"a.jpg", "jpegImage"}, {"a.jpeg", "jpegImage"},
        {"a.pvr", "pvrImage"}, {"a.dds", "ddsImage"}, {"a.etc", "etcImage"}, {"a.crn", "crnImage"},
        {"a.htf", "htfImage"}, {"a.acf", "acfImage"}, {"a.hit", "hitPick"}, {"a.aek", "aekMovie"},
        {"a.mdz", "mdzModel"}, {"a.webp", ""}};

    for( const auto & type : types )
    {
        EXPECT_EQ( service->findCodecType( CodecsEnvironment::cs( type[0] ) ), type[1] ) << type[0];
    }

    // "crn" names a type that has no decoder.
    TestServices::get().logger().clear();
    // The type name resolves, but no factory is registered under it, so createDecoder returns null
    // and logs the single line checked next.
    EXPECT_EQ( service->createDecoder( service->findCodecType( CodecsEnvironment::cs( "a.crn" ) ) ), nullptr );
    EXPECT_EQ( TestServices::get().logger().text(), "CodecEngine::createDecoder not found codec crnImage\n" );

    // The road of one image: a type by extension, a decoder from the service, its pixels.
    PngImage image;
    // A 2 x 1 RGB image whose two pixels are the bytes 1,2,3 and 4,5,6.
    image.width = 2;
    image.height = 1;
    image.colorType = PNG_COLOR_TYPE_RGB;
    image.rows = {1, 2, 3, 4, 5, 6};

    // A path with a folder in front still resolves to pngImage by its extension.
    DecoderInterfacePtr decoder = service->createDecoder( service->findCodecType( CodecsEnvironment::cs( "Images/dot.png" ) ) );
    ASSERT_NE( decoder, nullptr );
    ASSERT_TRUE( decoder->prepareData( testStream( writePngFile( image ) ) ) );
    ASSERT_TRUE( setImageOptions( decoder, 0, 8, 4 ) );

    std::vector<std::uint8_t> pixels( 8, 0 );
    EXPECT_EQ( decoder->decode( pixels.data(), pixels.size() ), 8u );
    // Each 3-byte pixel comes out as 4 bytes, with its first and third bytes swapped and 255
    // appended: 1,2,3 becomes 3,2,1,255. Two pixels therefore fill the 8 bytes at a pitch of 8.
    EXPECT_EQ( pixels, (std::vector<std::uint8_t>{3, 2, 1, 255, 6, 5, 4, 255}) );
    decoder = nullptr;

    plugin->finalize();

    // The factories are gone; the extensions stay.
    TestServices::get().logger().clear();
    EXPECT_EQ( service->createDecoder( CodecsEnvironment::cs( "pngImage" ) ), nullptr );
    EXPECT_EQ( service->createEncoder( CodecsEnvironment::cs( "jpegImage" ) ), nullptr );
    EXPECT_EQ( TestServices::get().logger().text(), "CodecEngine::createDecoder not found codec pngImage\n"
        "CodecEngine::createEncoder not found codec jpegImage\n" );
    // findCodecType still answers after finalize, since only the factories and dataflows were
    // taken back.
    EXPECT_EQ( service->findCodecType( CodecsEnvironment::cs( "a.png" ) ), "pngImage" );
    EXPECT_EQ( Helper::getService<DataServiceInterface>( CodecsEnvironment::provider() )->getDataflow( CodecsEnvironment::cs( "mdzModel" ) ), nullptr );
    EXPECT_EQ( Helper::getService<DataServiceInterface>( CodecsEnvironment::provider() )->getDataflow( CodecsEnvironment::cs( "aekMovie" ) ), nullptr );

    // destroy follows finalize; the plugin pointer is not used after it.
    plugin->destroy();
}
