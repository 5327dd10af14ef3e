/*
 * Builds, once per program, the services that image resource tests share, and wraps them in
 * ImageResourcesEnvironment's static calls. The first call that needs them runs the Services
 * constructor. It adds codec, config and resource services to the shared test services, creates a
 * temporary folder and mounts its "pak" subfolder, starts the image codec and folder plugins, and
 * registers the resource types. Any failure aborts the program. Tests then write paks into that
 * folder or into mounted zips, load data blocks from them, and reset the resource service between
 * tests.
 */
#include "Support/Resources/ImageResourcesEnvironment.h"

#include "Support/Resources/ResourcesEnvironment.h"

#include "Support/Services/RenderTestEnvironment.h"
#include "Support/TestServices.h"

#include "vellum-write/DescriptionCompiler.h"
#include "Support/Codecs/PngFileWriter.h"
#include "Support/Codecs/ZipPakWriter.h"

#include "Resources/ResourceManager/ResourceManager.h"
#include "Resources/ResourcePrototypes/ResourcePrototypes.h"

#include "Codecs/ImageCodecPlugin/ImageCodecPlugin.h"
#include "System/Win32FileGroup/Win32FileGroupPlugin.h"

#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/File/FileServiceInterface.h"
#include "Interface/Render/GraveyardInterface.h"
#include "Interface/Kernel/PluginInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <stdlib.h>

namespace DovalineTest
{
    namespace
    {
        struct Services
        {
            Tavik::ResourceManager * resources = nullptr;
            Tavik::ConfigServiceInterface * config = nullptr;
            Tavik::PluginInterface * imageCodecs = nullptr;
            Tavik::PluginInterface * folders = nullptr;
            std::filesystem::path folder;
            std::uint32_t zips = 0;

            Services()
            {
                // Makes sure the base environment, its prototypes and the recording render
                // services exist before anything here is added or initialized.
                Tavik::ServiceProviderInterface * provider = ResourcesEnvironment::provider();
                ResourcesEnvironment::prototypes();
                Tavik::RenderTestEnvironment::get();

                Tavik::TestServices & services = Tavik::TestServices::get();

                services.add<Tavik::CodecServiceInterface>( &Tavik::serviceCreateCodecService )->initialize();

                config = services.add<Tavik::ConfigServiceInterface>( &Tavik::serviceCreateConfigService );

                Tavik::ResourceServiceInterface * resourceService = services.add<Tavik::ResourceServiceInterface>( &Tavik::serviceCreateResourceService );
                resources = static_cast<Tavik::ResourceManager *>(resourceService);

                std::string pattern = "/tmp/dovaline-image-resources-XXXXXX";
                // mkdtemp replaces the trailing Xs with a unique name and creates the folder, so
                // each run gets a folder of its own.
                folder = ::mkdtemp( pattern.data() );
                std::filesystem::create_directories( folder / "pak" );

                Tavik::FileServiceInterface * fileService = Tavik::Helper::getService<Tavik::FileServiceInterface>( provider );

                // Each step runs only if all before it succeeded. The resource service is
                // therefore initialized only after both plugins are started and the folder is
                // mounted.
                bool successful = Tavik::initPluginImageCodec( &imageCodecs )
                    && imageCodecs->initialize( provider )
                    && Tavik::initPluginWin32FileGroup( &folders )
                    && folders->initialize( provider )
                    && fileService->mountFileSystem( ResourcesEnvironment::cs( "Folder" ), ResourcesEnvironment::cs( (folder / "pak").string().append( "/" ).c_str() ), ResourcesEnvironment::cs( "dir" ) )
                    && resourceService->initialize()
                    && Tavik::registerResourcePrototypes( provider );

                if( successful == false )
                {
                    // A half-built environment is never left for tests to use: the program stops
                    // here.
                    std::abort();
                }

                // Messages logged while setting up are dropped, so a test's logger shows only what
                // the test caused.
                services.logger().clear();
            }

        };

        // Takes the folder away at exit.
        struct FolderRemover
        {
            // Refers to the folder inside the never-deleted Services, so it is still valid when
            // the destructor runs at exit.
            const std::filesystem::path & folder;

            ~FolderRemover()
            {
                std::error_code ignored;
                std::filesystem::remove_all( folder, ignored );
            }
        };

        Services & s_services()
        {
            // The services live to the end of the program, as cached lookups keep them; only
            // the folder goes at exit.
            static Services * services = new Services();
            // Made right after the services, so at program exit its destructor removes the
            // temporary folder and everything written into it. Errors there are ignored.
            static FolderRemover remover{services->folder};

            return *services;
        }
    }

    Tavik::ServiceProviderInterface * ImageResourcesEnvironment::provider()
    {
        // Called for its effect: the whole setup exists before the shared provider is handed out.
        s_services();

        return ResourcesEnvironment::provider();
    }

    Tavik::TestLogger & ImageResourcesEnvironment::logger()
    {
        s_services();

        return ResourcesEnvironment::logger();
    }

    tessel::const_string ImageResourcesEnvironment::cs( const char * _text )
    {
        // Needs none of these services, so it does not trigger the setup.
        return ResourcesEnvironment::cs( _text );
    }

    Tavik::ResourceManager * ImageResourcesEnvironment::resources()
    {
        return s_services().resources;
    }

    Tavik::ConfigServiceInterface * ImageResourcesEnvironment::config()
    {
        return s_services().config;
    }

    void ImageResourcesEnvironment::reset()
    {
        // The graveyard is updated only after finalize, so textures released by the finalized
        // resources are among those buried.
        s_services().resources->finalize();

        Tavik::RenderTestEnvironment::get().graveyard()->update( 100000.f );

        ResourcesEnvironment::logger().clear();
    }

    tessel::const_string ImageResourcesEnvironment::putFolder( const TFiles & _files )
    {
        const std::filesystem::path & root = s_services().folder / "pak";

        std::error_code ignored;
        // The previous contents go first, so files from an earlier call never show through. The
        // returned name stays "Folder" because the mount never changes.
        std::filesystem::remove_all( root, ignored );

        for( const auto & [path, bytes] : _files )
        {
            std::filesystem::path file = root / path;
            std::filesystem::create_directories( file.parent_path() );

            std::ofstream stream( file, std::ios::binary );
            stream.write( bytes.data(), static_cast<std::streamsize>(bytes.size()) );
        }

        return ResourcesEnvironment::cs( "Folder" );
    }

    tessel::const_string ImageResourcesEnvironment::mountZip( const TFiles & _files )
    {
        ZipPakWriter writer;

        for( const auto & [path, bytes] : _files )
        {
            writer.add( path, bytes, 8 );
        }

        // Each call mounts a new pak (Zip1, Zip2 and so on), because the counter lives as long as
        // the services.
        std::string name = "Zip" + std::to_string( ++s_services().zips );

        EXPECT_TRUE( ResourcesEnvironment::mountZip( name, writer.build() ) );

        return ResourcesEnvironment::cs( name.c_str() );
    }

    const std::filesystem::path & ImageResourcesEnvironment::folder()
    {
        return s_services().folder;
    }

    std::string ImageResourcesEnvironment::dataBlock( const std::string & _xml )
    {
        VellumWriter::DescriptionCompiler compiler;

        std::string file;
        // A failed compile marks the test failed and prints the compiler's error, but whatever the
        // compiler left in file is still returned.
        EXPECT_TRUE( compiler.compileFile( _xml, file ) ) << compiler.getError();

        return file;
    }

    tessel::const_string ImageResourcesEnvironment::load( PakKind _kind, TFiles _files, const std::string & _xml )
    {
        // _files is a copy, so adding the block leaves the caller's map alone. An entry already
        // named "data.bin" is replaced.
        _files["data.bin"] = ImageResourcesEnvironment::dataBlock( _xml );

        tessel::const_string pak = _kind == PK_FOLDER ? ImageResourcesEnvironment::putFolder( _files ) : ImageResourcesEnvironment::mountZip( _files );

        // A failed load marks the test failed but still returns the pak's name.
        EXPECT_TRUE( s_services().resources->loadResource( pak, ResourcesEnvironment::cs( "data.bin" ) ) );

        return pak;
    }

    std::string ImageResourcesEnvironment::png( std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels )
    {
        PngImage image;
        image.width = _width;
        image.height = _height;
        // PNG colour type 6 is RGBA and 2 is RGB. Every pixel byte is 0x80, a mid grey.
        image.colorType = _channels == 4 ? 6 : 2;
        image.rows.assign( static_cast<std::size_t>(_width) * _height * _channels, 0x80 );

        return writePngFile( image );
    }
}
