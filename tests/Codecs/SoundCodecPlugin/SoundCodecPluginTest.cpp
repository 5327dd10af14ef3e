/*
 * Checks that the WAV and Ogg Vorbis codec plugins, once initialised, map file names to codec
 * types and make sound decoders through a shared codec service, and that finalizing them takes
 * those decoders away. codecService builds that service once per program, after the stringize
 * service, and registers it as "CodecService" before any plugin is initialised.
 */
#include "Support/Codecs/SoundDecoderTestHelper.h"

#include "Codecs/OggVorbisPlugin/OggVorbisPlugin.h"
#include "Codecs/SoundCodecPlugin/SoundCodecPlugin.h"

#include "Interface/Codec/CodecServiceInterface.h"

#include <gtest/gtest.h>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    CodecServiceInterface * codecService()
    {
        struct Registered
        {
            Registered()
            {
                TestServices::get().stringizeService();

                serviceCreateCodecService( &service );
                TestServices::get().provider()->registerService( "CodecService", service );
                service->initialize();
            }

            ~Registered()
            {
                service->finalize();
                serviceDestroyCodecService( service );
            }

            CodecServiceInterface * service = nullptr;
        };

        // Built on first call and finalised and destroyed at program exit.
        static Registered s_registered;

        return s_registered.service;
    }
}

TEST( SoundCodecPluginTest, PluginsRegisterTheirTypesAndExtensionsUntilFinalized )
{
    CodecServiceInterface * codecs = codecService();

    PluginInterface * wav = nullptr;
    PluginInterface * ogg = nullptr;
    ASSERT_TRUE( initPluginSoundCodec( &wav ) );
    ASSERT_TRUE( initPluginOggVorbisCodec( &ogg ) );
    // A null out-pointer is refused.
    EXPECT_FALSE( initPluginSoundCodec( nullptr ) );

    ASSERT_TRUE( wav->initialize( TestServices::get().provider() ) );
    ASSERT_TRUE( ogg->initialize( TestServices::get().provider() ) );

    EXPECT_EQ( codecs->findCodecType( soundType( "Sounds/click.wav" ) ), soundType( "wavSound" ) );
    EXPECT_EQ( codecs->findCodecType( soundType( "Music/theme.ogg" ) ), soundType( "oggSound" ) );
    // Extension matching is case sensitive: ".OGG" finds no type.
    EXPECT_EQ( codecs->findCodecType( soundType( "Music/theme.OGG" ) ), tessel::const_string() );

    // "ogvSound" is named by neither extension above, yet it must still give a sound decoder once
    // both plugins are initialised.
    for( const char * type : { "wavSound", "oggSound", "ogvSound" } )
    {
        DecoderInterfacePtr decoder = codecs->createDecoder( soundType( type ) );

        ASSERT_NE( decoder, nullptr ) << type;
        EXPECT_NE( dynamic_cast<SoundDecoderInterface *>(decoder.get()), nullptr ) << type;
    }

    wav->finalize();
    ogg->finalize();

    TestServices::get().logger().clear();
    // Once finalised, the plugins' types are gone from the codec service, and a lookup that fails
    // is logged.
    EXPECT_EQ( codecs->createDecoder( soundType( "wavSound" ) ), nullptr );
    EXPECT_EQ( codecs->createDecoder( soundType( "ogvSound" ) ), nullptr );
    EXPECT_TRUE( TestServices::get().logger().contains( "CodecEngine::createDecoder not found codec ogvSound" ) );

    // Each plugin is destroyed only after it has been finalised.
    wav->destroy();
    ogg->destroy();
}
