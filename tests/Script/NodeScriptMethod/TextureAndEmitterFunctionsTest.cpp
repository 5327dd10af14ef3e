// The resource functions that need what a window brings: an image resource's texture written
// to a PNG file of the user folder, and the emitters and atlases of a container made by the
// particle plug-in, both called from scripts through the real script service.

#include "Support/Nodes/ParticleNodeWorld.h"
#include "Support/Resources/ResourcesEnvironment.h"
#include "Support/Script/MainModule.h"
#include "Support/Script/TestPlatform.h"

#include "Support/Codecs/PngFileReader.h"
#include "Support/Codecs/PngFileWriter.h"

#include "Support/TestServices.h"

#include "Resources/ResourceEmitterContainer/ResourceEmitterContainer.h"
#include "Resources/ResourceImageDefault/ResourceImageDefault.h"

#include "Script/ConstsScriptApi/ConstsScriptApi.h"
#include "Script/MathScriptApi/MathScriptApi.h"
#include "Script/NodeScriptApi/NodeScriptApi.h"

#include "System/Win32FileGroup/Win32FileGroupDirectory.h"

#include "Interface/File/FileServiceInterface.h"
#include "Interface/Platform/PlatformInterface.h"
#include "Interface/Scene/NodeServiceInterface.h"
#include "Interface/Script/ScriptServiceInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <png.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
    using namespace DovalineTest;

    // The particle world with the real script service in place of the tests' one, the script
    // API registered as the application does, and the user file group in a temporary folder
    // removed when the program ends.
    class World
    {
    public:
        // Builds on the shared particle world. It mounts a fresh temporary folder as the user file
        // group, registers this object's platform under the platform service name, adds the node
        // and script services through TestServices, and then registers the script APIs. A failed
        // mount or initialization aborts the program, since every test depends on this state.
        World()
        {
            ParticleNodeWorld & particles = ParticleNodeWorld::get();
            Tavik::TestServices & services = Tavik::TestServices::get();
            Tavik::ServiceProviderInterface * provider = particles.provider;

            // The steady clock count gives each run a folder name of its own.
            folder = std::filesystem::temp_directory_path() / ("dovaline-texture-" + std::to_string( std::chrono::steady_clock::now().time_since_epoch().count() ));
            std::filesystem::create_directories( folder );

            Tavik::FileServiceInterface * files = Tavik::Helper::getService<Tavik::FileServiceInterface>( provider );
            // The 'dir' factory must be registered before the mount below, which names it as the
            // user group's type.
            files->registerFileGroupFactory( particles.cs( "dir" ), new Tavik::FactorableUnique<Tavik::FactoryDefault<Tavik::Win32FileGroupDirectory>>() );

            provider->registerService( Tavik::PlatformInterface::getStaticServiceName(), &m_platform );

            m_nodes = services.add<Tavik::NodeServiceInterface>( &Tavik::serviceCreateNodeService );
            m_script = services.add<Tavik::ScriptServiceInterface>( &Tavik::serviceCreateScriptService );

            // A slash is appended so the mounted path names a folder.
            if( files->mountFileSystem( particles.cs( "user" ), particles.cs( (folder.string() + "/").c_str() ), particles.cs( "dir" ) ) == false
                || m_nodes->initialize() == false
                || m_script->initialize() == false )
            {
                std::abort();
            }

            Tavik::registerConstsScriptApi( provider );
            Tavik::registerMathScriptApi( provider );
            Tavik::registerNodeScriptApi( provider );
        }

        // Tears down in turn: the node service is finalized, the consts API is unregistered before
        // the script service is finalized, the platform is unregistered, and then the folder is
        // deleted. Using remove_all with an error_code means a failed delete does not throw out of
        // the destructor.
        ~World()
        {
            m_nodes->finalize();

            Tavik::unregisterConstsScriptApi();
            m_script->finalize();

            ParticleNodeWorld::get().provider->unregisterService( Tavik::PlatformInterface::getStaticServiceName() );

            std::error_code error;
            std::filesystem::remove_all( folder, error );
        }

    public:
        // Public so that tests can find the files written to the user group and empty the folder
        // between tests.
        std::filesystem::path folder;

    private:
        TestPlatform m_platform;
        Tavik::NodeServiceInterface * m_nodes = nullptr;
        Tavik::ScriptServiceInterface * m_script = nullptr;
    };

    // A function-local static, built by the first SetUp that asks for it and destroyed at program
    // exit, which removes the temporary folder.
    World & s_world()
    {
        static World world;

        return world;
    }

    // A picture of 5 x 3 whose pixel (x, y) is R = 40x, G = 100y, B = 200, A = 255 - 50x (or
    // opaque, without alpha): no two pixels and no two channels alike, and a wrong stride, flip
    // or channel order shows.
    std::uint32_t s_pictureColour( std::uint32_t _x, std::uint32_t _y, bool _alpha )
    {
        // Packs the channels as 0xAARRGGBB. For example, x = 2 and y = 1 with alpha give A = 155,
        // R = 80, G = 100 and B = 200, which is 0x9B5064C8; the largest values, at x = 4 and y =
        // 2, still fit in a byte.
        return (_alpha == true ? 255u - 50u * _x : 255u) << 24 | (40u * _x) << 16 | (100u * _y) << 8 | 200u;
    }

    std::string s_picture( bool _alpha )
    {
        PngImage image;
        image.width = 5;
        image.height = 3;
        image.colorType = _alpha == true ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;

        for( std::uint32_t y = 0; y != image.height; ++y )
        {
            for( std::uint32_t x = 0; x != image.width; ++x )
            {
                const std::uint32_t argb = s_pictureColour( x, y, _alpha );

                // Bytes go in R, G, B, A order (shifts 16, 8, 0, then 24), and alpha only when the
                // picture has it, so the 5 x 3 picture takes 60 or 45 bytes.
                for( int shift : {16, 8, 0, 24} )
                {
                    if( shift != 24 || _alpha == true )
                    {
                        image.rows.push_back( static_cast<std::uint8_t>(argb >> shift) );
                    }
                }
            }
        }

        // The encoded file comes back as bytes in a string, ready for putFile.
        return writePngFile( image );
    }

    // A written file, with its pixels as 0xAARRGGBB.
    struct Written
        : public PngPixels
    {
        // Stays false unless readPngFile succeeds, and tests assert on it before reading pixels.
        bool read = false;

        explicit Written( const std::filesystem::path & _path )
        {
            // readPngFile fills the inherited width, height and rgba.
            read = readPngFile( _path.string(), *this );
        }

        std::uint32_t at( std::uint32_t _x, std::uint32_t _y ) const
        {
            // rgba holds four bytes per pixel in R, G, B, A order, row by row, so pixel (x, y)
            // starts at (y * width + x) * 4.
            const std::uint8_t * pixel = rgba.data() + (_y * width + _x) * 4;

            // Reassembles the bytes in s_pictureColour's layout, so that expected and written
            // values compare directly.
            return std::uint32_t( pixel[3] ) << 24 | std::uint32_t( pixel[0] ) << 16 | std::uint32_t( pixel[1] ) << 8 | pixel[2];
        }
    };

    class TextureAndEmitterFunctionsTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            world = &s_world();
            particles = &ParticleNodeWorld::get();

            // Cleared so that logged() only sees messages from this test.
            Tavik::TestServices::get().logger().clear();
        }

        // Empties the user folder but keeps it, since the World and its mount last for the whole
        // program.
        void TearDown() override
        {
            std::error_code error;

            for( const std::filesystem::path & entry : std::filesystem::directory_iterator( world->folder ) )
            {
                std::filesystem::remove_all( entry, error );
            }
        }

        // Looks at error-level messages only.
        bool logged( const std::string & _text ) const
        {
            return Tavik::TestServices::get().logger().contains( Tavik::LM_ERROR, _text );
        }

    protected:
        World * world = nullptr;
        ParticleNodeWorld * particles = nullptr;
    };

    TEST_F( TextureAndEmitterFunctionsTest, AnImagesTextureIsWrittenAsAPngOfItsOwnSizeAndPixels )
    {
        struct Case
        {
            const char * name;
            const char * path;
            bool alpha;
        };

        const Case cases[] = {
            {"Picture", "shots/picture.png", true},
            {"Flat", "shots/flat.png", false},
        };

        const std::string pak = ResourcesEnvironment::pak().c_str();

        for( const Case & c : cases )
        {
            // Each case's PNG is put into the resource pack before the script makes an image
            // resource from it.
            ResourcesEnvironment::putFile( c.path, s_picture( c.alpha ) );
            ASSERT_TRUE( trueInMain( std::string( "createImageResource('" ) + c.name + "', '" + pak + "', '" + c.path + "') is True" ) );

            Tavik::ResourceImageDefault * image = particles->resource<Tavik::ResourceImageDefault>( c.name );
            ASSERT_NE( nullptr, image ) << c.name;

            const std::string file = std::string( c.name ) + ".png";
            // The file name is relative to the mounted user group, so the file appears under
            // world->folder.
            EXPECT_TRUE( trueInMain( std::string( "writeImageToFile('" ) + c.name + "', '" + file + "') is None" ) );
            EXPECT_FALSE( logged( "RenderEngine::saveImage" ) ) << c.name;
            EXPECT_FALSE( logged( "Error: Image resource not getting" ) ) << c.name;

            // The image was compiled for the write and given back.
            EXPECT_EQ( 0U, image->countReference() ) << c.name;
            EXPECT_FALSE( image->isCompile() ) << c.name;

            const Written written( world->folder / file );
            ASSERT_TRUE( written.read ) << c.name;
            EXPECT_EQ( 5U, written.width ) << c.name;
            EXPECT_EQ( 3U, written.height ) << c.name;

            // Columns 0, 2 and 4 on every row cover both edges and the middle, which is enough to
            // expose a wrong stride or flip.
            for( std::uint32_t y : {0U, 1U, 2U} )
            {
                for( std::uint32_t x : {0U, 2U, 4U} )
                {
                    EXPECT_EQ( s_pictureColour( x, y, c.alpha ), written.at( x, y ) ) << c.name << " " << x << "," << y;
                }
            }
        }

        // A second write of a compiled image replaces the file and leaves its count alone.
        ASSERT_TRUE( trueInMain( "directResourceCompile('Picture')" ) );
        EXPECT_TRUE( trueInMain( "writeImageToFile('Picture', 'Flat.png') is None" ) );
        EXPECT_EQ( 1U, particles->resource<Tavik::ResourceImageDefault>( "Picture" )->countReference() );
        EXPECT_TRUE( trueInMain( "directResourceRelease('Picture')" ) );

        const Written again( world->folder / "Flat.png" );
        ASSERT_TRUE( again.read );
        // Flat.png first held the opaque picture, whose pixel (4, 2) has alpha 255; alpha 55 here
        // shows the file was replaced with the picture that has alpha.
        EXPECT_EQ( s_pictureColour( 4, 2, true ), again.at( 4, 2 ) );
    }

    TEST_F( TextureAndEmitterFunctionsTest, AGreyTextureThePngEncoderRefusesIsSaidAndTheImageGivenBack )
    {
        // A single-channel 5 x 3 picture of 15 bytes, all 0x80.
        PngImage grey;
        grey.width = 5;
        grey.height = 3;
        grey.colorType = PNG_COLOR_TYPE_GRAY;
        grey.rows.assign( 15, 0x80 );
        ResourcesEnvironment::putFile( "shots/grey.png", writePngFile( grey ) );

        const std::string pak = ResourcesEnvironment::pak().c_str();
        ASSERT_TRUE( trueInMain( "createImageResource('Grey', '" + pak + "', 'shots/grey.png') is True" ) );

        // The script call still returns None even though encoding fails; the failure only shows in
        // the log.
        EXPECT_TRUE( trueInMain( "writeImageToFile('Grey', 'grey.png') is None" ) );
        EXPECT_TRUE( logged( "PNG codec error: unsupported image format channels 1" ) );
        EXPECT_TRUE( logged( "RenderEngine::saveImage : Error while encoding image data" ) );

        Tavik::ResourceImageDefault * image = particles->resource<Tavik::ResourceImageDefault>( "Grey" );
        ASSERT_NE( nullptr, image );
        // Even after the failed save, the image is released back to a count of 0 and is no longer
        // compiled.
        EXPECT_EQ( 0U, image->countReference() );
        EXPECT_FALSE( image->isCompile() );
    }

    TEST_F( TextureAndEmitterFunctionsTest, AContainersEmittersAndAtlasesAreListedInTheirOrder )
    {
        struct Case
        {
            const char * container;
            const char * expected;
        };

        // The plug-in drops the count from an emitter's name: "Spark[2]" is the emitter "Spark".
        const Case cases[] = {
            {"Fire", "{'Emitters': ['Spark', 'Smoke', 'Ember', 'Framed', 'Crowd'], 'Atlasses': [{'file': 'white.png'}, {'file': 'red.png'}]}"},
            {"Many", "{'Emitters': ['Spark'], 'Atlasses': [{'file': 'white.png'}] * 9}"},
        };

        // Each container is compared with a Python literal; in the second case, "* 9" stands for
        // nine atlas entries, all 'white.png'.
        for( const Case & c : cases )
        {
            Tavik::ResourceEmitterContainer * container = particles->resource<Tavik::ResourceEmitterContainer>( c.container );
            ASSERT_NE( nullptr, container ) << c.container;

            EXPECT_TRUE( trueInMain( std::string( "visitResourceEmitterContainer('" ) + c.container + "') == " + c.expected ) ) << c.container;

            // Compiled for the query and given back.
            EXPECT_EQ( 0U, container->countReference() ) << c.container;
            EXPECT_FALSE( container->isCompile() ) << c.container;
        }

        // A container already in use stays compiled, with its count.
        Tavik::ResourceEmitterContainer * fire = particles->resource<Tavik::ResourceEmitterContainer>( "Fire" );
        ASSERT_TRUE( trueInMain( "directResourceCompile('Fire')" ) );
        EXPECT_TRUE( trueInMain( "len(visitResourceEmitterContainer('Fire')['Emitters']) == 5" ) );
        EXPECT_EQ( 1U, fire->countReference() );
        EXPECT_TRUE( fire->isCompile() );
        // Released so that Fire ends at a count of 0, as the other tests expect.
        EXPECT_TRUE( trueInMain( "directResourceRelease('Fire')" ) );
    }

    TEST_F( TextureAndEmitterFunctionsTest, AContainerWhoseFileIsNoEffectIsNone )
    {
        // The resource exists, as the next check shows, but its file holds no effect, so the query
        // gives None.
        EXPECT_TRUE( trueInMain( "visitResourceEmitterContainer('Broken') is None" ) );

        Tavik::ResourceEmitterContainer * broken = particles->resource<Tavik::ResourceEmitterContainer>( "Broken" );
        ASSERT_NE( nullptr, broken );
        // Even the failed query leaves the container with no reference held.
        EXPECT_EQ( 0U, broken->countReference() );
    }
}
