/*
 * Checks the codec engine, which maps file extensions to codec type names and codec type names to
 * decoder and encoder factories. Each test builds a fresh engine wired to the shared test service
 * provider. It clears the shared logger after initialization and finalizes the engine in TearDown.
 * Small decoder and encoder classes give the factories something to build: one accepts any buffer,
 * one differs only by type, and one refuses to initialize. Several tests compare exact log text,
 * so the messages asserted here must stay word for word.
 */
#include "Support/TestServices.h"
#include "Codecs/CodecEngine/CodecEngine.h"
#include "Codecs/Codec/CodecFactory.h"
#include "Codecs/Codec/ImageDecoder.h"
#include "Codecs/Codec/ImageEncoder.h"

#include "Support/Codecs/CodecsEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    // Reports the whole buffer as decoded without touching it, so a factory can build it and the
    // engine can initialize it.
    class PlainDecoder
        : public ImageDecoder
    {
    public:
        std::size_t decode( void * _buffer, std::size_t _bufferSize ) override
        {
            (void)_buffer;

            return _bufferSize;
        }
    };

    // Adds nothing to PlainDecoder; its own type lets a dynamic_cast tell which of two factories
    // built a decoder.
    class OtherDecoder
        : public PlainDecoder
    {
    };

    // Its _initialize returns false, which createDecoder must treat as a failure, returning null
    // instead of the decoder.
    class RefusingDecoder
        : public PlainDecoder
    {
    protected:
        bool _initialize() override
        {
            return false;
        }
    };

    class PlainEncoder
        : public ImageEncoder
    {
    public:
        std::size_t encode( const void * _buffer, const void * _dataInfo ) override
        {
            (void)_buffer;
            (void)_dataInfo;

            return 1;
        }
    };

    // Builds a DecoderFactory for T from the shared provider and the given type name and holds it
    // in a reference-counted pointer; a later test reads that count.
    template<class T>
    DecoderFactoryInterfacePtr s_decoderFactory( const char * _type )
    {
        return DecoderFactoryInterfacePtr( new DecoderFactory<T>( CodecsEnvironment::provider(), CodecsEnvironment::cs( _type ) ) );
    }

    class CodecEngineTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // A new engine per test means no registration carries over from one test to the next.
            m_engine.reset( new CodecEngine() );
            m_engine->setServiceProvider( CodecsEnvironment::provider() );
            ASSERT_TRUE( m_engine->initialize() );

            // Cleared after initialize, so anything the engine logs while starting does not show
            // up in a test's exact log comparison.
            TestServices::get().logger().clear();
        }

        void TearDown() override
        {
            // Pairs with the initialize in SetUp; runs for every test, including failing ones.
            m_engine->finalize();
        }

        // The extension table the built-in plug-ins make.
        void registerEngineExtensions()
        {
            // Both 'png' and 'PNG' are listed because lookups are case-sensitive; 'Png' matches
            // neither.
            const char * const table[][2] = {
                {"png", "pngImage"}, {"PNG", "pngImage"}, {"jpg", "jpegImage"}, {"jpeg", "jpegImage"},
                {"pvr", "pvrImage"}, {"dds", "ddsImage"}, {"etc", "etcImage"}, {"crn", "crnImage"},
                {"htf", "htfImage"}, {"acf", "acfImage"}, {"hit", "hitPick"}, {"aek", "aekMovie"},
                {"mdz", "mdzModel"}, {"wav", "wavSound"}, {"ogg", "oggSound"}};

            for( const auto & row : table )
            {
                // The extension goes into the failure message, so a refused registration names its
                // row.
                ASSERT_TRUE( m_engine->registerCodecExt( row[0], CodecsEnvironment::cs( row[1] ) ) ) << row[0];
            }
        }

    protected:
        std::unique_ptr<CodecEngine> m_engine;
    };
}

TEST( CodecServiceCreator, RefusesANullOutPointerAndDestroysNull )
{
    EXPECT_FALSE( serviceCreateCodecService( nullptr ) );

    CodecServiceInterface * service = nullptr;
    ASSERT_TRUE( serviceCreateCodecService( &service ) );
    ASSERT_NE( service, nullptr );
    EXPECT_STREQ( CodecServiceInterface::getStaticServiceName(), "CodecService" );

    serviceDestroyCodecService( service );
    serviceDestroyCodecService( nullptr );
}

// Only the text after the last dot counts, and it must match a key exactly.
TEST_F( CodecEngineTest, FindCodecTypeByTheTextAfterTheLastDot )
{
    this->registerEngineExtensions();

    // 'archive.tar.jpg' gives jpegImage from the last dot, while 'Images.png/back' gives nothing
    // because its only dot lies in a folder name. A trailing dot gives nothing, and '.ogg' still
    // matches with nothing before the dot.
    const char * const cases[][2] = {
        {"Images/back.png", "pngImage"},
        {"Images/back.PNG", "pngImage"},
        {"Images/back.Png", ""},
        {"Images/back", ""},
        {"archive.tar.jpg", "jpegImage"},
        {"a.jpeg", "jpegImage"},
        {"Images.png/back", ""},
        {"back.", ""},
        {".ogg", "oggSound"},
        {"tex.crn", "crnImage"},
        {"model.mdz", "mdzModel"},
        {"x.pn", ""},
        {"x.pngx", ""},
    };

    for( const auto & c : cases )
    {
        EXPECT_EQ( m_engine->findCodecType( CodecsEnvironment::cs( c[0] ) ), c[1] ) << c[0];
    }
}

TEST_F( CodecEngineTest, FindCodecTypeInAnEmptyTableIsEmpty )
{
    // With no extensions registered, even a common extension finds no type.
    EXPECT_EQ( m_engine->findCodecType( CodecsEnvironment::cs( "a.png" ) ), "" );
}

TEST_F( CodecEngineTest, AnExtensionRegisteredTwiceKeepsItsFirstType )
{
    this->registerEngineExtensions();
    TestServices::get().logger().clear();

    EXPECT_FALSE( m_engine->registerCodecExt( "png", CodecsEnvironment::cs( "otherImage" ) ) );
    // The refusal log names the extension, the refused type and the type already held.
    EXPECT_EQ( TestServices::get().logger().text(), "CodecEngine::registerCodecExt 'png' 'otherImage' alredy registry in 'pngImage'\n" );
    EXPECT_EQ( m_engine->findCodecType( CodecsEnvironment::cs( "a.png" ) ), "pngImage" );

    // Case makes a different key.
    EXPECT_TRUE( m_engine->registerCodecExt( "Png", CodecsEnvironment::cs( "otherImage" ) ) );
    EXPECT_EQ( m_engine->findCodecType( CodecsEnvironment::cs( "a.Png" ) ), "otherImage" );
}

TEST_F( CodecEngineTest, CreateDecoderOfAnUnknownTypeLogsAndGivesNull )
{
    this->registerEngineExtensions();

    // crn maps to crnImage in the extension table, but no decoder factory is registered for that
    // type, so the lookup succeeds and creation fails.
    const tessel::const_string type = m_engine->findCodecType( CodecsEnvironment::cs( "tex.crn" ) );

    EXPECT_EQ( m_engine->createDecoder( type ), nullptr );
    EXPECT_EQ( TestServices::get().logger().text(), "CodecEngine::createDecoder not found codec crnImage\n" );
}

TEST_F( CodecEngineTest, CreateDecoderHandsOutAnInitialisedDecoder )
{
    m_engine->registerDecoder( CodecsEnvironment::cs( "plainImage" ), s_decoderFactory<PlainDecoder>( "plainImage" ) );

    DecoderInterfacePtr decoder = m_engine->createDecoder( CodecsEnvironment::cs( "plainImage" ) );
    ASSERT_NE( decoder, nullptr );
    // The decoder carries the provider its factory was built with.
    EXPECT_EQ( decoder->getServiceProvider(), CodecsEnvironment::provider() );

    // Already initialised: a second initialize is refused.
    EXPECT_FALSE( decoder->initialize() );
}

TEST_F( CodecEngineTest, ADecoderThatFailsToInitializeIsNeverHandedOut )
{
    m_engine->registerDecoder( CodecsEnvironment::cs( "refusingImage" ), s_decoderFactory<RefusingDecoder>( "refusingImage" ) );

    EXPECT_EQ( m_engine->createDecoder( CodecsEnvironment::cs( "refusingImage" ) ), nullptr );
    // Two lines are expected in this order: the engine's message first, then one from the decoder
    // itself.
    EXPECT_EQ( TestServices::get().logger().text(), "CodecEngine::createDecoder invalid initialize codec refusingImage\n"
        "Decoder::initialize: alredy finalize!\n" );
}

TEST_F( CodecEngineTest, ASecondFactoryForATypeChangesNothingUntilUnregistered )
{
    const tessel::const_string type = CodecsEnvironment::cs( "pngImage" );
    DecoderFactoryInterfacePtr first = s_decoderFactory<PlainDecoder>( "pngImage" );
    DecoderFactoryInterfacePtr second = s_decoderFactory<OtherDecoder>( "pngImage" );

    // The second registration for the same type is ignored.
    m_engine->registerDecoder( type, first );
    m_engine->registerDecoder( type, second );

    EXPECT_NE( dynamic_cast<PlainDecoder *>(m_engine->createDecoder( type ).get()), nullptr );
    EXPECT_EQ( dynamic_cast<OtherDecoder *>(m_engine->createDecoder( type ).get()), nullptr );
    // The ignored factory is held only by the local pointer: count 1.
    EXPECT_EQ( second->getReference(), 1u );

    // Unregistering releases the factory; a new registration is then accepted.
    const std::uint32_t held = first->getReference();
    m_engine->unregisterDecoder( type );
    EXPECT_EQ( first->getReference(), held - 1 );
    // Once the type is unregistered, creation fails until a factory is registered again.
    EXPECT_EQ( m_engine->createDecoder( type ), nullptr );

    // Re-registering after unregistration takes effect, so decoders now come from the second
    // factory.
    m_engine->registerDecoder( type, second );
    EXPECT_NE( dynamic_cast<OtherDecoder *>(m_engine->createDecoder( type ).get()), nullptr );

    // Unregistering an absent type is quiet.
    TestServices::get().logger().clear();
    m_engine->unregisterDecoder( CodecsEnvironment::cs( "absentImage" ) );
    EXPECT_EQ( TestServices::get().logger().text(), "" );
}

TEST_F( CodecEngineTest, CreateEncoderGivesAnEncoderNotYetInitialised )
{
    const tessel::const_string type = CodecsEnvironment::cs( "pngImage" );

    // Before any registration, the engine logs the missing type and returns null.
    EXPECT_EQ( m_engine->createEncoder( type ), nullptr );
    EXPECT_EQ( TestServices::get().logger().text(), "CodecEngine::createEncoder not found codec pngImage\n" );

    m_engine->registerEncoder( type, EncoderFactoryInterfacePtr( new EncoderFactory<PlainEncoder>( CodecsEnvironment::provider(), type ) ) );

    EncoderInterfacePtr encoder = m_engine->createEncoder( type );
    ASSERT_NE( encoder, nullptr );
    // No stream is attached on creation; the test reads this as the encoder not yet being
    // initialised.
    EXPECT_EQ( encoder->getStream(), nullptr );

    m_engine->unregisterEncoder( type );
    // Unregistering an encoder type makes creation fail again.
    EXPECT_EQ( m_engine->createEncoder( type ), nullptr );
}
