/*
 * Tests how the render texture service saves and loads textures. Pictures with known pixel bytes
 * are saved with a codec into a group folder and loaded back. The checks cover the sizes, the
 * padding to a power-of-two device image and its UV range, and the cache keyed by group and name.
 * They also cover the graveyard that keeps released textures for a time, compressed DDS and HTF
 * files with their mipmap levels, and the messages logged when something is refused. LoadServices
 * is built once per process and registers its codecs with the shared environment. Each test resets
 * the render system and clears the logger, and TearDown advances the graveyard so no buried
 * texture reaches the next test.
 */
#include "Support/Codecs/CompressedImageFiles.h"
#include "Support/Services/FolderServices.h"
#include "Support/Services/RenderTestEnvironment.h"

#include "Support/StringOutput.h"
#include "Support/TestServices.h"

#include "Codecs/Codec/CodecFactory.h"
#include "Codecs/ImageDecoderDDS/ImageDecoderDDS.h"
#include "Codecs/ImageDecoderHTF/ImageDecoderHTF.h"
#include "Codecs/ImageDecoderPNG/ImageDecoderPNG.h"
#include "Codecs/ImageEncoderHTF/ImageEncoderHTF.h"
#include "Codecs/ImageEncoderPNG/ImageEncoderPNG.h"
#include "Codecs/LZ4Plugin/LZ4Plugin.h"

#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/File/ArchiveServiceInterface.h"
#include "Interface/Kernel/PluginInterface.h"

#include "Foundation/TextureHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Tavik
{
    namespace
    {
        // The folder services, with a codec service that reads and writes "pngImage" and
        // "htfImage" and reads "ddsImage", and the cache and archive services with "lz4" for HTF.
        class LoadServices
        {
        public:
            // A function-local static: built on the first test that asks for it and kept until the
            // process exits, so the codecs are registered once.
            static LoadServices & get()
            {
                static LoadServices services;
                return services;
            }

            const std::filesystem::path & folder() const { return m_folders.folder(); }
            CodecServiceInterface * codecService() const { return m_folders.codecService(); }

        private:
            // The PNG and DDS codecs go in first; the HTF codecs are registered only after the
            // cache and archive services exist and the LZ4 plugin has initialized.
            LoadServices()
            {
                RenderTestEnvironment & env = RenderTestEnvironment::get();
                ServiceProviderInterface * provider = env.provider();

                tessel::const_string png = env.name( "pngImage" );
                m_folders.codecService()->registerDecoder( png, DecoderFactoryInterfacePtr( new DecoderFactory<ImageDecoderPNG>( provider, png ) ) );
                m_folders.codecService()->registerEncoder( png, EncoderFactoryInterfacePtr( new EncoderFactory<ImageEncoderPNG>( provider, png ) ) );

                tessel::const_string dds = env.name( "ddsImage" );
                m_folders.codecService()->registerDecoder( dds, DecoderFactoryInterfacePtr( new DecoderFactory<ImageDecoderDDS>( provider, dds ) ) );

                // Called for its effect; the returned service is not used.
                TestServices::get().cacheService();
                TestServices::get().add<ArchiveServiceInterface>( &serviceCreateArchiveService );

                // A failure here has no test to report to, so the process is aborted; thanks to ||
                // the plugin's initialize runs only if initPluginLZ4 succeeded.
                if( initPluginLZ4( &m_lz4 ) == false || m_lz4->initialize( provider ) == false )
                {
                    std::abort();
                }

                tessel::const_string htf = env.name( "htfImage" );
                m_folders.codecService()->registerDecoder( htf, DecoderFactoryInterfacePtr( new DecoderFactory<ImageDecoderHTF>( provider, htf ) ) );
                m_folders.codecService()->registerEncoder( htf, EncoderFactoryInterfacePtr( new EncoderFactory<ImageEncoderHTF>( provider, htf ) ) );
            }

            // Finalize before destroy, the reverse of the setup in the constructor.
            ~LoadServices()
            {
                m_lz4->finalize();
                m_lz4->destroy();
            }

        private:
            FolderServices m_folders{"dovaline-textures"};
            PluginInterface * m_lz4 = nullptr;
        };

        class RenderTextureLoadTest
            : public ::testing::Test
        {
        protected:
            void SetUp() override
            {
                env = &RenderTestEnvironment::get();
                services = &LoadServices::get();
                env->renderSystem().reset();
                textures = env->textureManager();
                png = env->name( "pngImage" );
                env->logger().clear();
            }

            void TearDown() override
            {
                // An advance of 1000 is enough to expire a grave (see the graveyard test), so
                // textures released in this test cannot be dug up by a later one.
                env->graveyard()->update( 1000.f );
            }

            // A texture of that size whose pixel (x, y) has the bytes x, y, seed, 255.
            RenderTextureInterfacePtr picture( std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, unsigned char _seed )
            {
                // The image is asked for with _channels, but the fill below uses the channel count
                // the image reports.
                RenderTextureInterfacePtr texture = textures->createTexture( 1, _width, _height, _channels, 1, PF_UNKNOWN );
                RecordingImage * image = static_cast<RecordingImage *>(texture->getImage().get());
                // With 3 channels only x, y and seed are copied and the 255 byte is dropped; with
                // 4 every byte is copied.
                std::uint32_t size = image->getChannels();

                for( std::uint32_t y = 0; y != _height; ++y )
                {
                    for( std::uint32_t x = 0; x != _width; ++x )
                    {
                        // Rows start at y * pitch, so any padding at the end of a row is left
                        // untouched.
                        unsigned char * pixel = image->pixels.data() + y * image->pitch + x * size;
                        const unsigned char values[4] = {static_cast<unsigned char>(x), static_cast<unsigned char>(y), _seed, 255};
                        std::copy( values, values + size, pixel );
                    }
                }

                return texture;
            }

            // Locates a pixel using the image's pitch and channel count, so it works for both
            // source and padded loaded images.
            static const unsigned char * pixel( const RenderTextureInterfacePtr & _texture, std::uint32_t _x, std::uint32_t _y )
            {
                const RecordingImage * image = static_cast<const RecordingImage *>(_texture->getImage().get());
                return image->pixels.data() + _y * image->pitch + _x * image->getChannels();
            }

        protected:
            RenderTestEnvironment * env = nullptr;
            LoadServices * services = nullptr;
            RenderTextureServiceInterface * textures = nullptr;
            tessel::const_string png;
        };

        // Worked numbers: 100 x 60 pads to 128 x 64, so the UV range ends at 100/128 = 0.78125 and
        // 60/64 = 0.9375.
        TEST_F( RenderTextureLoadTest, ASavedImageLoadsBackIntoAPaddedDeviceImage )
        {
            RenderTextureInterfacePtr source = picture( 100, 60, 4, 7 );
            ASSERT_TRUE( textures->saveImage( source, env->name( "pak" ), png, env->name( "round.png" ) ) );

            RenderTextureInterfacePtr loaded = textures->loadTexture( env->name( "pak" ), env->name( "round.png" ), png );
            ASSERT_TRUE( loaded != nullptr );

            EXPECT_EQ( 100u, loaded->getWidth() );
            EXPECT_EQ( 60u, loaded->getHeight() );
            EXPECT_EQ( 128u, loaded->getImage()->getWidth() );
            EXPECT_EQ( 64u, loaded->getImage()->getHeight() );
            EXPECT_FLOAT_EQ( 0.78125f, loaded->getUV()[2] );
            EXPECT_FLOAT_EQ( 0.9375f, loaded->getUV()[3] );

            for( std::uint32_t y : {0u, 30u, 59u} )
            {
                for( std::uint32_t x : {0u, 50u, 99u} )
                {
                    // Samples the corners and middle of the picture to check that the bytes made
                    // the round trip through PNG.
                    EXPECT_EQ( 0, std::memcmp( pixel( source, x, y ), pixel( loaded, x, y ), 4 ) ) << x << "," << y;
                }

                // Column 100 is padding and must repeat column 99, the last real column.
                EXPECT_EQ( 0, std::memcmp( pixel( loaded, 99, y ), pixel( loaded, 100, y ), 4 ) ) << y;
            }

            // Row 60 is padding and must repeat row 59 across the 101 pixels from column 0 to the
            // first padded column, 4 bytes each.
            EXPECT_EQ( 0, std::memcmp( pixel( loaded, 0, 59 ), pixel( loaded, 0, 60 ), 4 * 101 ) );

            // While it lives, loading it again is the same texture.
            EXPECT_EQ( loaded.get(), textures->loadTexture( env->name( "pak" ), env->name( "round.png" ), png ).get() );
        }

        // A 3-channel source must come back as 3 channels, not be widened to 4 on save or load.
        TEST_F( RenderTextureLoadTest, AThreeByteImageIsSavedWithItsOwnChannelCount )
        {
            RenderTextureInterfacePtr source = picture( 16, 8, 3, 9 );
            ASSERT_EQ( 3u, source->getImage()->getChannels() );

            ASSERT_TRUE( textures->saveImage( source, env->name( "pak" ), png, env->name( "rgb.png" ) ) );

            RenderTextureInterfacePtr loaded = textures->loadTexture( env->name( "pak" ), env->name( "rgb.png" ), png );
            ASSERT_TRUE( loaded != nullptr );
            ASSERT_EQ( 3u, loaded->getImage()->getChannels() );
            // Compares the last pixel, so any drift in pitch or channel count would show here.
            EXPECT_EQ( 0, std::memcmp( pixel( source, 15, 7 ), pixel( loaded, 15, 7 ), 3 ) );
        }

        // Byte 2 of every pixel is the seed, so 1 or 2 tells which group's file a texture came
        // from.
        TEST_F( RenderTextureLoadTest, TheSameNameInTwoGroupsIsTwoTextures )
        {
            ASSERT_TRUE( textures->saveImage( picture( 8, 8, 4, 1 ), env->name( "pak" ), png, env->name( "same.png" ) ) );
            ASSERT_TRUE( textures->saveImage( picture( 8, 8, 4, 2 ), env->name( "other" ), png, env->name( "same.png" ) ) );

            RenderTextureInterfacePtr fromPak = textures->loadTexture( env->name( "pak" ), env->name( "same.png" ), png );
            RenderTextureInterfacePtr fromOther = textures->loadTexture( env->name( "other" ), env->name( "same.png" ), png );
            ASSERT_TRUE( fromPak != nullptr && fromOther != nullptr );

            EXPECT_NE( fromPak.get(), fromOther.get() );
            EXPECT_EQ( 1, pixel( fromPak, 3, 3 )[2] );
            EXPECT_EQ( 2, pixel( fromOther, 3, 3 )[2] );

            // Buried by group and name as well: each comes back as itself.
            fromPak = nullptr;
            fromOther = nullptr;
            // Reloaded in reverse order after both were released, so a grave keyed by name alone
            // would hand back the wrong picture.
            EXPECT_EQ( 2, pixel( textures->loadTexture( env->name( "other" ), env->name( "same.png" ), png ), 3, 3 )[2] );
            EXPECT_EQ( 1, pixel( textures->loadTexture( env->name( "pak" ), env->name( "same.png" ), png ), 3, 3 )[2] );
        }

        // With the file deleted, only the graveyard can satisfy a load: an advance of 992 keeps
        // the grave, and an advance of 1000 expires it.
        TEST_F( RenderTextureLoadTest, AReleasedTextureComesBackWithoutItsFileUntilItsGraveExpires )
        {
            ASSERT_TRUE( textures->saveImage( picture( 8, 8, 4, 3 ), env->name( "pak" ), png, env->name( "gone.png" ) ) );

            RenderTextureInterfacePtr loaded = textures->loadTexture( env->name( "pak" ), env->name( "gone.png" ), png );
            ASSERT_TRUE( loaded != nullptr );
            loaded = nullptr;

            // Removing the file proves that the next load is served from the grave and not from
            // disk.
            std::filesystem::remove( services->folder() / "pak" / "gone.png" );

            env->graveyard()->update( 992.f );
            RenderTextureInterfacePtr again = textures->loadTexture( env->name( "pak" ), env->name( "gone.png" ), png );
            ASSERT_TRUE( again != nullptr );
            EXPECT_EQ( 3, pixel( again, 1, 1 )[2] );
            again = nullptr;

            // After this advance the grave of the released texture has expired, so the load must
            // go to the now-missing file.
            env->graveyard()->update( 1000.f );
            env->logger().clear();
            EXPECT_TRUE( textures->loadTexture( env->name( "pak" ), env->name( "gone.png" ), png ) == nullptr );
            EXPECT_TRUE( env->logger().contains( "RenderEngine::createImageDecoder_: Image file 'pak:gone.png' was not found" ) );
            EXPECT_TRUE( env->logger().contains( "RenderTextureManager::loadTexture invalid create decoder 'pak':'gone.png'" ) );
        }

        TEST_F( RenderTextureLoadTest, CompressedImagesLoadWhereEachLevelOfTheFileIsTheDeviceLevel )
        {
            // A DDS file holds each level as the picture's own blocks; an HTF file holds the blocks
            // of the power-of-two level, as its encoder writes it. Each level of the device image
            // is the power-of-two one.
            struct Case
            {
                // Case label, shown through SCOPED_TRACE.
                const char * name;
                // Registered codec name used to load the file.
                const char * codec;
                PixelFormat format;
                std::uint32_t width;
                std::uint32_t height;
                // DDS header: the mipmap flag and count as written; the levels the file holds.
                std::uint32_t flags;
                std::uint32_t count;
                // Number of levels whose bytes are actually written to the file.
                std::uint32_t levels;
                // The log line a refused load must produce, or null when the load must succeed.
                const char * refusal;
            };

            const Case cases[] = {
                // As texture tools write a picture of 500 x 500 with its nine levels: 125 x 125
                // blocks where the device level has 128 x 128.
                {"DDS 500, nine levels", "ddsImage", PF_DXT5, 500, 500, 0x20000, 9, 9,
                    "ImageDecoderDDS::decode level 0 of image 500:500 format 21 holds 250000 bytes, not the 262144 asked"},
                // The top level alone named: the device's larger top level would take the next one's bytes.
                {"DDS 500, one level named of nine", "ddsImage", PF_DXT5, 500, 500, 0, 0, 9,
                    "ImageDecoderDDS::decode level 0 of image 500:500 format 21 holds 250000 bytes, not the 262144 asked"},
                {"DDS 12, one level", "ddsImage", PF_DXT5, 12, 12, 0, 0, 1,
                    "ImageDecoderDDS::decode level 0 of image 12:12 format 21 holds 144 bytes, not the 256 asked"},
                // The blocks of 6 x 6 lie as those of 8 x 8.
                {"DDS 6, one level", "ddsImage", PF_DXT5, 6, 6, 0, 0, 1, nullptr},
                {"DDS 8, four levels", "ddsImage", PF_DXT5, 8, 8, 0x20000, 3, 4, nullptr},
                // The device's last level is 1 x 0, of no bytes: refused, and not for its blocks,
                // which fill the 1 x 1 that the file holds.
                {"DDS 256 x 128, nine levels", "ddsImage", PF_DXT5, 256, 128, 0x20000, 9, 9,
                    "RenderEngine::loadTextureImageData Invalid decode"},
                {"HTF ETC1 10 x 6, two levels", "htfImage", PF_ETC1, 10, 6, 0, 0, 2, nullptr},
                {"HTF DXT1 500, nine levels", "htfImage", PF_DXT1, 500, 500, 0, 0, 9, nullptr},
                {"HTF DXT1 256 x 128, one level", "htfImage", PF_DXT1, 256, 128, 0, 0, 1, nullptr},
                // Level 1 of 9 x 9 is written for 4 x 4, one block, where the device's is 8 x 8:
                // the block is of another size than the level asked.
                {"HTF DXT1 9, two levels", "htfImage", PF_DXT1, 9, 9, 0, 0, 2, "ImageDecoderHTF::decode invalid load"},
            };

            // Marks the three compressed formats as supported by the render system so the loads
            // below are not turned away for format.
            env->renderSystem().supportedFormats.insert( PF_DXT1 );
            env->renderSystem().supportedFormats.insert( PF_DXT5 );
            env->renderSystem().supportedFormats.insert( PF_ETC1 );

            // Gives each case its own file name so that no case hits a texture cached by an
            // earlier one.
            std::uint32_t index = 0;

            for( const Case & c : cases )
            {
                SCOPED_TRACE( c.name );

                const bool dds = std::strcmp( c.codec, "ddsImage" ) == 0;

                // Each level's bytes its own, as many as the file holds for it.
                std::vector<std::string> levels;
                for( std::uint32_t level = 0; level != c.levels; ++level )
                {
                    // Level sizes halve and clamp at 1; for 500 at level 3 that is 62, so DDS
                    // holds (62+3)/4 = 16 blocks per side.
                    std::uint32_t width = std::max( c.width >> level, 1u );
                    std::uint32_t height = std::max( c.height >> level, 1u );
                    // DXT5 stores 16 bytes per 4 x 4 block; DXT1 and ETC1 store 8.
                    std::uint32_t blockBytes = c.format == PF_DXT5 ? 16 : 8;
                    // DDS levels are sized from the picture's own blocks, for example 125 * 125 *
                    // 16 = 250000 at 500; HTF levels are sized by the helper from the unclamped
                    // shifted size.
                    std::uint32_t size = dds == true
                        ? blockBytes * ((width + 3) / 4) * ((height + 3) / 4)
                        : Helper::getTextureMemorySize( c.width >> level, c.height >> level, 3, 1, c.format );

                    // Each level is filled from its own seed (1, 41, 81, ...) so bytes read into
                    // the wrong level fail the comparison.
                    levels.push_back( DovalineTest::levelBytes( size, static_cast<std::uint8_t>(level * 40 + 1) ) );
                }

                std::string data;
                for( const std::string & level : levels )
                {
                    data += level;
                }

                std::string file;

                if( dds == true )
                {
                    DovalineTest::DdsFile header;
                    header.width = c.width;
                    header.height = c.height;
                    header.flags = c.flags;
                    header.mipmapCount = c.count;
                    // Every DDS case uses PF_DXT5, so the header names DXT5 for all of them.
                    header.fourcc = "DXT5";

                    file = DovalineTest::writeDdsFile( header, data );
                }
                else
                {
                    // HTF files are made by running the registered encoder over the concatenated
                    // level bytes, so the file holds whatever that encoder writes.
                    ImageCodecDataInfo info;
                    info.mipmaps = c.levels;
                    info.width = c.width;
                    info.height = c.height;
                    info.channels = 3;
                    info.format = c.format;

                    // The stream owns output; the raw pointer is kept only to read the written
                    // bytes after encode.
                    StringOutput * output = new FactorableUnique<StringOutput>();
                    OutputStreamInterfacePtr stream( output );
                    EncoderInterfacePtr encoder = services->codecService()->createEncoder( env->name( "htfImage" ) );
                    ASSERT_TRUE( encoder != nullptr && encoder->initialize( stream ) == true );
                    ASSERT_EQ( 1u, encoder->encode( data.data(), &info ) );

                    file = output->data;
                }

                const std::string name = "picture" + std::to_string( index++ ) + (dds == true ? ".dds" : ".htf");
                // The temporary stream is closed at the end of this statement, so the file is
                // complete before the load reads it.
                std::ofstream( services->folder() / "pak" / name, std::ios::binary ) << file;

                // Cleared per case so the message checks see only this case's load.
                env->logger().clear();
                RenderTextureInterfacePtr loaded = textures->loadTexture( env->name( "pak" ), env->name( name.c_str() ), env->name( c.codec ) );

                if( c.refusal != nullptr )
                {
                    EXPECT_TRUE( loaded == nullptr );
                    EXPECT_TRUE( env->logger().contains( c.refusal ) ) << env->logger().text();
                    // For refusals that are not byte-count mismatches, the block-fill message must
                    // be absent, so the refusal is shown to come from the other cause.
                    if( std::strstr( c.refusal, " holds " ) == nullptr )
                    {
                        EXPECT_FALSE( env->logger().contains( "do not fill a level of that size" ) ) << env->logger().text();
                    }
                    // Every refusal must also reach the texture manager's own message naming the
                    // group and file.
                    EXPECT_TRUE( env->logger().contains( "RenderTextureManager::loadTexture invalid create texure 'pak':'" + name + "'" ) );

                    continue;
                }

                ASSERT_TRUE( loaded != nullptr ) << env->logger().text();
                ASSERT_EQ( c.levels, loaded->getMipmaps() );
                EXPECT_EQ( c.width, loaded->getWidth() );

                const RecordingImage * image = static_cast<const RecordingImage *>(loaded->getImage().get());
                // The first level is in pixels; lowerLevels holds each level after it.
                ASSERT_EQ( c.levels - 1, image->lowerLevels.size() );

                for( std::uint32_t level = 0; level != c.levels; ++level )
                {
                    const std::vector<unsigned char> & held = level == 0 ? image->pixels : image->lowerLevels[level - 1];
                    // A device level may hold more bytes than the file gave it, so only the file's
                    // bytes are compared.
                    ASSERT_GE( held.size(), levels[level].size() ) << "level " << level;
                    EXPECT_EQ( 0, std::memcmp( held.data(), levels[level].data(), levels[level].size() ) ) << "level " << level;
                }
            }
        }

        TEST_F( RenderTextureLoadTest, BadFilesAndCodecsAreRefusedWithTheirMessages )
        {
            // A text file with a png name: the PNG decoder exists but fails to initialize on it.
            std::ofstream( services->folder() / "pak" / "broken.png" ) << "not a png at all";

            EXPECT_TRUE( textures->loadTexture( env->name( "pak" ), env->name( "broken.png" ), png ) == nullptr );
            EXPECT_TRUE( env->logger().contains( "RenderEngine::createImageDecoder_: Image decoder 'pngImage' for file 'pak:broken.png' was not initialize" ) );

            // crnImage is not registered, so the decoder lookup itself fails.
            EXPECT_TRUE( textures->loadTexture( env->name( "pak" ), env->name( "broken.png" ), env->name( "crnImage" ) ) == nullptr );
            EXPECT_TRUE( env->logger().contains( "RenderEngine::createImageDecoder_: Image decoder 'crnImage' for file 'pak:broken.png' was not found" ) );

            // The failed loads must leave nothing cached under that group and name.
            EXPECT_TRUE( textures->getTexture( env->name( "pak" ), env->name( "broken.png" ) ) == nullptr );

            RenderTextureInterfacePtr source = picture( 8, 8, 4, 0 );
            // No folder for the group nowhere is set up here, and the save is refused with the
            // message checked next.
            EXPECT_FALSE( textures->saveImage( source, env->name( "nowhere" ), png, env->name( "a.png" ) ) );
            EXPECT_TRUE( env->logger().contains( "RenderEngine::saveImage : can't create file 'nowhere' 'a.png'" ) );

            // No encoder is registered under crnImage, so the save is refused before anything is
            // written.
            EXPECT_FALSE( textures->saveImage( source, env->name( "pak" ), env->name( "crnImage" ), env->name( "a.png" ) ) );
            EXPECT_TRUE( env->logger().contains( "RenderEngine::saveImage : can't create encoder for filename 'a.png'" ) );
        }
    }
}
