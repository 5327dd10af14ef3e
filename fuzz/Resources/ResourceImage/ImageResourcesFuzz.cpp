// Any bytes as the file of the image, image data, animation and cursor resources of one data
// block, read by the image decoder that the first byte picks: each resource is validated,
// compiled and released, and ends with no reference left, whatever the file holds.

#include "Support/FuzzServices.h"

#include "DescriptionCompiler.h"

#include "Codecs/ImageCodecPlugin/ImageCodecPlugin.h"
#include "Codecs/LZ4Plugin/LZ4Plugin.h"

#include "Interface/ArchiveServiceInterface.h"
#include "Interface/CacheServiceInterface.h"
#include "Interface/CodecServiceInterface.h"
#include "Interface/FileServiceInterface.h"
#include "Interface/LoaderServiceInterface.h"
#include "Interface/PluginInterface.h"
#include "Interface/PrototypeServiceInterface.h"
#include "Interface/ResourceServiceInterface.h"

#include "Resources/ResourceReference/ResourceReference.h"
#include "Resources/ResourcePrototypes/ResourcePrototypes.h"

#include "System/Win32FileGroup/Win32FileGroupDirectory.h"

#include "Foundation/Consts/Consts.h"
#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"
#include "Foundation/Stringize/StringizeHelper.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace
{
    const char * const s_codecs[] = {"pngImage", "jpegImage", "webpImage", "pvrImage", "etcImage", "ddsImage", "htfImage", "acfImage"};

    // One data block per decoder, all naming the one file "image", in a pak over a folder of
    // its own in the temporary folder. No render services: image resources validate and fail
    // to compile, the image data decodes.
    struct Resources
    {
        Tavik::ServiceProviderInterface * provider;
        Tavik::ResourceServiceInterface * resources = nullptr;
        Tavik::PluginInterface * lz4 = nullptr;
        Tavik::PluginInterface * imageCodecs = nullptr;
        std::filesystem::path folder;
        tessel::const_string pak;

        Resources()
            : provider( Tavik::TestServices::get().provider() )
        {
            folder = std::filesystem::temp_directory_path() / ("dovaline-image-resources-fuzz-" + std::to_string( std::random_device()() ));
            std::filesystem::create_directories( folder );

            Tavik::TestServices & services = Tavik::TestServices::get();
            services.threadService();

            Tavik::FileServiceInterface * fileService = services.add<Tavik::FileServiceInterface>( &Tavik::serviceCreateFileService );
            fileService->initialize();
            fileService->registerFileGroupFactory( this->cs( "dir" ), new Tavik::FactorableUnique<Tavik::FactoryDefault<Tavik::Win32FileGroupDirectory>>() );

            pak = this->cs( "Pak" );

            services.add<Tavik::CacheServiceInterface>( &Tavik::serviceCreateCacheService )->initialize();
            services.add<Tavik::ArchiveServiceInterface>( &Tavik::serviceCreateArchiveService );
            services.add<Tavik::CodecServiceInterface>( &Tavik::serviceCreateCodecService )->initialize();
            services.add<Tavik::PrototypeServiceInterface>( &Tavik::serviceCreatePrototypeService );
            services.add<Tavik::Consts>( &Tavik::serviceCreateConsts )->initialize();

            resources = services.add<Tavik::ResourceServiceInterface>( &Tavik::serviceCreateResourceService );

            bool successful = fileService->mountFileSystem( pak, this->cs( (folder.string() + "/").c_str() ), this->cs( "dir" ) )
                && Tavik::initPluginLZ4( &lz4 )
                && lz4->initialize( provider )
                && Tavik::initPluginImageCodec( &imageCodecs )
                && imageCodecs->initialize( provider )
                && services.add<Tavik::LoaderServiceInterface>( &Tavik::serviceCreateLoaderService )->initialize( this->cs( "protocol.xml" ) )
                && resources->initialize()
                && Tavik::registerResourcePrototypes( provider );

            for( std::size_t index = 0; successful == true && index != sizeof( s_codecs ) / sizeof( s_codecs[0] ); ++index )
            {
                std::string codec = s_codecs[index];

                VellumWriter::DescriptionCompiler compiler;
                std::string block;
                successful = compiler.compileFile( "<DataBlock Name=\"" + codec + "\">"
                    "<ResourceImageData Name=\"Data_" + codec + "\" Type=\"ResourceImageData\" Path=\"image\" Codec=\"" + codec + "\"/>"
                    "<ResourceImageDefault Name=\"Image_" + codec + "\" Type=\"ResourceImageDefault\" Path=\"image\" Codec=\"" + codec + "\" MaxSize=\"5 5\"/>"
                    "<ResourceImageSubstract Name=\"Part_" + codec + "\" Type=\"ResourceImageSubstract\" Image=\"Image_" + codec + "\" UV=\"0 0 0.5 0.5\" MaxSize=\"0 0\"/>"
                    "<ResourceAnimation Name=\"Walk_" + codec + "\" Type=\"ResourceAnimation\"><Sequence ResourceImageName=\"Image_" + codec + "\" Delay=\"1\"/></ResourceAnimation>"
                    "<ResourceCursorICO Name=\"Cursor_" + codec + "\" Type=\"ResourceCursorICO\" Path=\"image\"/>"
                    "</DataBlock>", block );

                this->put( codec + ".bin", block );

                successful = successful && resources->loadResource( pak, this->cs( (codec + ".bin").c_str() ) );
            }

            if( successful == false )
            {
                std::abort();
            }
        }

        ~Resources()
        {
            resources->finalize();

            std::error_code ignored;
            std::filesystem::remove_all( folder, ignored );
        }

        tessel::const_string cs( const char * _text ) const
        {
            return Tavik::Helper::stringizeString( provider, _text, (std::size_t)-1 );
        }

        void put( const std::string & _name, const std::string & _bytes ) const
        {
            std::ofstream file( folder / _name, std::ios::binary | std::ios::trunc );
            file.write( _bytes.data(), static_cast<std::streamsize>(_bytes.size()) );
        }

        void use( const std::string & _name ) const
        {
            tessel::const_string name = this->cs( _name.c_str() );

            resources->validResource( name );

            Tavik::ResourceReference * resource = resources->getResource( name );

            if( resource != nullptr && resource->decrementReference() == false )
            {
                std::abort();
            }

            if( resources->getResourceReference( name )->countReference() != 0 )
            {
                // A failed compile kept a reference, or a release did not give one back.
                std::abort();
            }
        }
    };
}

extern "C" int LLVMFuzzerTestOneInput( const std::uint8_t * _data, std::size_t _size )
{
    static const Resources resources;

    Tavik::fuzzProvider();

    Tavik::FuzzInput input( _data, _size );
    std::string codec = s_codecs[input.byte() % (sizeof( s_codecs ) / sizeof( s_codecs[0] ))];

    resources.put( "image", input.rest() );

    for( const char * kind : {"Data_", "Image_", "Part_", "Walk_", "Cursor_"} )
    {
        resources.use( kind + codec );
    }

    return 0;
}
