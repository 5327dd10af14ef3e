// Sound resources: record values, the buffer cache under cache and uncache, and validation.

#include "Support/Resources/ResourceTypesEnvironment.h"

#include "Resources/ResourceSound/ResourceSound.h"

#include "Interface/Kernel/ConfigServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <gtest/gtest.h>

using namespace DovalineTest;
using namespace Tavik;

namespace
{
    class ResourceSoundTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ResourcesEnvironment::putFile( "sounds/click.snd", "SOUND 500" );
            ResourcesEnvironment::putFile( "sounds/long.snd", "SOUND 3000" );
            ResourcesEnvironment::putFile( "sounds/noise.snd", "NOISE" );
            ResourcesEnvironment::removeFile( "sounds/late.snd" );

            ASSERT_TRUE( ResourceTypesEnvironment::loadBlock( "sounds.bin",
                "<DataBlock Name=\"Sounds\">"
                "<ResourceSound Name=\"Click\" Type=\"ResourceSound\" Path=\"sounds/click.snd\" Codec=\"testSound\"/>"
                "<ResourceSound Name=\"Music\" Type=\"ResourceSound\" Path=\"sounds/long.snd\" Codec=\"testSound\" DefaultVolume=\"0.5\" Streamable=\"true\"/>"
                "<ResourceSound Name=\"Long\" Type=\"ResourceSound\" Path=\"sounds/long.snd\" Codec=\"testSound\"/>"
                "<ResourceSound Name=\"NoCodec\" Type=\"ResourceSound\" Path=\"sounds/click.snd\"/>"
                "<ResourceSound Name=\"Missing\" Type=\"ResourceSound\" Path=\"sounds/missing.snd\" Codec=\"testSound\"/>"
                "<ResourceSound Name=\"Late\" Type=\"ResourceSound\" Path=\"sounds/late.snd\" Codec=\"testSound\"/>"
                "<ResourceSound Name=\"Noise\" Type=\"ResourceSound\" Path=\"sounds/noise.snd\" Codec=\"testSound\"/>"
                "<ResourceSound Name=\"NotSound\" Type=\"ResourceSound\" Path=\"sounds/click.snd\" Codec=\"testVideo\"/>"
                "</DataBlock>" ) );

            ResourceTypesEnvironment::calls().clear();
            ResourcesEnvironment::logger().clear();
        }

        void TearDown() override
        {
            ResourceTypesEnvironment::reset();
        }

        static ResourceSound * click()
        {
            return ResourceTypesEnvironment::find<ResourceSound>( "Click" );
        }

        static TestSoundBuffer * test( const SoundBufferInterfacePtr & _buffer )
        {
            return static_cast<TestSoundBuffer *>(_buffer.get());
        }
    };
}

TEST_F( ResourceSoundTest, RecordValuesAndACompileThatLoadsNothing )
{
    ResourceSound * click = this->click();
    ASSERT_TRUE( click != nullptr );
    EXPECT_STREQ( "sounds/click.snd", click->getFilePath().c_str() );
    EXPECT_STREQ( "testSound", click->getCodecType().c_str() );
    EXPECT_EQ( 1.f, click->getDefaultVolume() );
    EXPECT_FALSE( click->isStreamable() );

    ResourceSound * music = ResourceTypesEnvironment::find<ResourceSound>( "Music" );
    EXPECT_EQ( 0.5f, music->getDefaultVolume() );
    EXPECT_TRUE( music->isStreamable() );

    EXPECT_EQ( click, ResourceTypesEnvironment::service()->getResource( ResourcesEnvironment::cs( "Click" ) ) );
    EXPECT_TRUE( click->isCompile() );
    EXPECT_EQ( 1u, click->countReference() );
    EXPECT_TRUE( ResourceTypesEnvironment::calls().soundBuffers.empty() );

    // Each buffer comes from the sound service with the pak as file group and the stream flag.
    SoundBufferInterfacePtr streamed = music->createSoundBuffer();
    SoundBufferInterfacePtr whole = click->createSoundBuffer();
    EXPECT_TRUE( streamed != nullptr );
    EXPECT_TRUE( whole != nullptr );
    EXPECT_EQ( (std::vector<std::string>{"Pak:sounds/long.snd:testSound:stream", "Pak:sounds/click.snd:testSound:static"}), ResourceTypesEnvironment::calls().soundBuffers );

    EXPECT_TRUE( click->decrementReference() );
    EXPECT_FALSE( click->isCompile() );
}

TEST_F( ResourceSoundTest, CacheKeepsTheBuffersPresentWhenItRuns )
{
    ResourceSound * click = this->click();
    ASSERT_TRUE( click->incrementReference() );

    // Two at once are two buffers.
    SoundBufferInterfacePtr first = click->getSoundBuffer();
    SoundBufferInterfacePtr second = click->getSoundBuffer();
    ASSERT_TRUE( first != nullptr );
    ASSERT_TRUE( second != nullptr );
    EXPECT_TRUE( first != second );

    // Without cache a given-back buffer leaves the cache: the next one is new.
    click->releaseSoundBuffer( second );
    second = nullptr;
    EXPECT_EQ( 1u, TestSoundBuffer::s_alive );
    SoundBufferInterfacePtr third = click->getSoundBuffer();
    EXPECT_EQ( 2u, TestSoundBuffer::s_alive );

    // After cache both present entries stay when given back and come again rewound.
    ASSERT_TRUE( click->cache() );
    click->releaseSoundBuffer( third );
    SoundBufferInterfacePtr again = click->getSoundBuffer();
    EXPECT_TRUE( third == again );
    EXPECT_EQ( 1u, test( again )->rewinds );

    // A cached buffer that cannot rewind is not handed out.
    click->releaseSoundBuffer( again );
    test( again )->rewindResult = false;
    EXPECT_TRUE( click->getSoundBuffer() == nullptr );
    test( again )->rewindResult = true;

    // Uncache keeps the entry in use, no longer kept, and drops the rest.
    click->releaseSoundBuffer( third );
    third = nullptr;
    again = nullptr;
    EXPECT_TRUE( click->uncache() );
    EXPECT_EQ( 1u, TestSoundBuffer::s_alive );
    click->releaseSoundBuffer( first );
    first = nullptr;
    EXPECT_EQ( 0u, TestSoundBuffer::s_alive );

    // The last reference empties the cache whatever is in use; users keep their own references.
    SoundBufferInterfacePtr held = click->getSoundBuffer();
    EXPECT_EQ( 2u, held->getReference() );
    EXPECT_TRUE( click->decrementReference() );
    EXPECT_FALSE( click->isCompile() );
    EXPECT_EQ( 1u, held->getReference() );
    held = nullptr;
    EXPECT_EQ( 0u, TestSoundBuffer::s_alive );
}

TEST_F( ResourceSoundTest, AFailedBufferIsNullAndLeavesNoEntry )
{
    ResourceSound * late = ResourceTypesEnvironment::find<ResourceSound>( "Late" );

    EXPECT_TRUE( late->getSoundBuffer() == nullptr );
    EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_ERROR, "ResourceSound::createSoundBuffer: 'Late' can't load sound 'sounds/late.snd'" ) );

    // Once the file is there, the next call makes a buffer instead of finding a dead entry.
    ResourcesEnvironment::putFile( "sounds/late.snd", "SOUND 1" );
    SoundBufferInterfacePtr buffer = late->getSoundBuffer();
    EXPECT_TRUE( buffer != nullptr );
    late->releaseSoundBuffer( buffer );
}

TEST_F( ResourceSoundTest, Validation )
{
    struct Case
    {
        const char * name;
        bool valid;
        EMessageLevel level;
        const char * message;
    };

    const Case cases[] = {
        {"Click", true, LM_ERROR, nullptr},
        {"Long", true, LM_MESSAGE, "SoundEngine::_isValid: Long setup to stream (time 3000.0000 > 2000.0000 ms)\nfile - Pak:sounds/long.snd"},
        {"Music", true, LM_MESSAGE, nullptr},
        {"Missing", false, LM_ERROR, "ResourceSound::_isValid: Missing can't open sound file Pak:sounds/missing.snd"},
        {"NoCodec", false, LM_ERROR, "SoundEngine::_isValid: NoCodec can't create sound decoder for file Pak:sounds/click.snd"},
        // A decoder of another family would have its data info read as a sound's.
        {"NotSound", false, LM_ERROR, "SoundEngine::_isValid: NotSound can't create sound decoder for file Pak:sounds/click.snd"},
        {"Noise", false, LM_ERROR, "SoundEngine::_isValid: Noise can't initialize sound decoder for file Pak:sounds/noise.snd"},
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.name );
        ResourcesEnvironment::logger().clear();

        EXPECT_EQ( c.valid, ResourceTypesEnvironment::service()->validResource( ResourcesEnvironment::cs( c.name ) ) );

        if( c.message != nullptr )
        {
            EXPECT_TRUE( ResourcesEnvironment::logger().contains( c.level, c.message ) ) << ResourcesEnvironment::logger().text();
        }
        else
        {
            EXPECT_FALSE( ResourcesEnvironment::logger().contains( "setup to stream" ) ) << ResourcesEnvironment::logger().text();
        }
    }

    // Validation made one buffer from the decoder it prepared and let it go: each file was read
    // once, never again through the sound service. Streaming stays as the record says.
    EXPECT_EQ( (std::vector<std::string>{"500:static", "3000:static", "3000:stream"}), ResourceTypesEnvironment::calls().systemBuffers );
    EXPECT_TRUE( ResourceTypesEnvironment::calls().soundBuffers.empty() );
    EXPECT_EQ( 0u, TestSoundBuffer::s_alive );
    EXPECT_FALSE( ResourceTypesEnvironment::find<ResourceSound>( "Long" )->isStreamable() );

    // The advice follows the configured limit.
    ConfigServiceInterface * config = Helper::getService<ConfigServiceInterface>( ResourcesEnvironment::provider() );
    config->setValue( "Limit", "NoStreamSoundDuration", "5000" );
    ResourcesEnvironment::logger().clear();
    EXPECT_TRUE( ResourceTypesEnvironment::service()->validResource( ResourcesEnvironment::cs( "Long" ) ) );
    EXPECT_FALSE( ResourcesEnvironment::logger().contains( "setup to stream" ) );
    config->setValue( "Limit", "NoStreamSoundDuration", "2000" );
}
