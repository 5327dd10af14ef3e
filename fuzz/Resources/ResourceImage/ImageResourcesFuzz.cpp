// Any bytes as the file of the image, image data, animation and cursor resources of one data
// block, read by the image decoder that the first byte picks: each resource is validated,
// compiled and released, and ends with no reference left, whatever the file holds.

#include "Support/FuzzPakFolder.h"

#include "vellum-write/DescriptionCompiler.h"

#include "Codecs/ImageCodecPlugin/ImageCodecPlugin.h"

#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/Resource/LoaderServiceInterface.h"
#include "Interface/Kernel/PluginInterface.h"
#include "Interface/Kernel/PrototypeServiceInterface.h"
#include "Interface/Resource/ResourceServiceInterface.h"

#include "Resources/ResourceReference/ResourceReference.h"
#include "Resources/ResourcePrototypes/ResourcePrototypes.h"

#include "Kernel/Consts/Consts.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
    // Decoder names. Each one names a data block, its file "<name>.bin" and the codec its
    // resources use. The first input byte, taken modulo the eight entries, picks one.
    const char * const s_codecs[] = {"pngImage", "jpegImage", "webpImage", "pvrImage", "etcImage", "ddsImage", "htfImage", "acfImage"};

    // One data block per decoder, all naming the one file "image" of the fuzz pak. No render
    // services: image resources validate and fail to compile, the image data decodes.
    struct Resources
        : Tavik::FuzzPakFolder
    {
        // The resource service that loads the blocks and hands out and releases their resources;
        // finalized by the destructor.
        Tavik::ResourceServiceInterface * resources = nullptr;
        Tavik::PluginInterface * imageCodecs = nullptr;

        Resources()
            : Tavik::FuzzPakFolder( "dovaline-image-resources-fuzz-" )
        {
            Tavik::TestServices & services = Tavik::TestServices::get();

            services.add<Tavik::CodecServiceInterface>( &Tavik::serviceCreateCodecService )->initialize();
            services.add<Tavik::PrototypeServiceInterface>( &Tavik::serviceCreatePrototypeService );
            services.add<Tavik::Consts>( &Tavik::serviceCreateConsts )->initialize();

            resources = services.add<Tavik::ResourceServiceInterface>( &Tavik::serviceCreateResourceService );

            // Each step runs only if the one before it succeeded. The first failure aborts below,
            // before any input is run.
            bool successful = Tavik::initPluginImageCodec( &imageCodecs )
                && imageCodecs->initialize( provider )
                && services.add<Tavik::LoaderServiceInterface>( &Tavik::serviceCreateLoaderService )->initialize( this->cs( "protocol.xml" ) )
                && resources->initialize()
                && Tavik::registerResourcePrototypes( provider );

            // One block per entry of s_codecs. The loop stops at the first failed compile or load.
            for( std::size_t index = 0; successful == true && index != sizeof( s_codecs ) / sizeof( s_codecs[0] ); ++index )
            {
                std::string codec = s_codecs[index];

                VellumWriter::DescriptionCompiler compiler;
                std::string block;
                // Resource names join a kind with the codec, as in "Image_webpImage". Part and
                // Walk refer to that image by name, so using them goes through it too.
                successful = compiler.compileFile( "<DataBlock Name=\"" + codec + "\">"
                    "<ResourceImageData Name=\"Data_" + codec + "\" Type=\"ResourceImageData\" Path=\"image\" Codec=\"" + codec + "\"/>"
                    "<ResourceImageDefault Name=\"Image_" + codec + "\" Type=\"ResourceImageDefault\" Path=\"image\" Codec=\"" + codec + "\" MaxSize=\"5 5\"/>"
                    "<ResourceImageSubstract Name=\"Part_" + codec + "\" Type=\"ResourceImageSubstract\" Image=\"Image_" + codec + "\" UV=\"0 0 0.5 0.5\" MaxSize=\"0 0\"/>"
                    "<ResourceAnimation Name=\"Walk_" + codec + "\" Type=\"ResourceAnimation\"><Sequence ResourceImageName=\"Image_" + codec + "\" Delay=\"1\"/></ResourceAnimation>"
                    "<ResourceCursorICO Name=\"Cursor_" + codec + "\" Type=\"ResourceCursorICO\" Path=\"image\"/>"
                    "</DataBlock>", block );

                // The compiled block is stored in the pak as "<codec>.bin", and then loaded from
                // that same name.
                this->put( (codec + ".bin").c_str(), block );

                successful = successful && resources->loadResource( pak, this->cs( (codec + ".bin").c_str() ) );
            }

            if( successful == false )
            {
                std::abort();
            }
        }

        // Runs before the base destructor deletes the pak folder, so the service is finalized
        // while its files still exist.
        ~Resources()
        {
            resources->finalize();
        }

        // Validates the resource, then takes it and gives its reference back. A false return from
        // decrementReference aborts.
        void use( const std::string & _name ) const
        {
            tessel::const_string name = this->cs( _name.c_str() );

            resources->validResource( name );

            Tavik::ResourceReference * resource = resources->getResource( name );

            if( resource != nullptr && resource->decrementReference() == false )
            {
                std::abort();
            }

            // Whether validation or the compile succeeded or failed, no reference may remain once
            // the resource is released.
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
    // Built on the first input only. Every later input reuses the services, blocks and folder.
    static const Resources resources;

    Tavik::fuzzProvider();

    Tavik::FuzzInput input( _data, _size );
    // For example, a first byte of 10 gives 10 % 8 = 2, which picks "webpImage". An empty input
    // yields a byte of 0, which picks "pngImage".
    std::string codec = s_codecs[input.byte() % (sizeof( s_codecs ) / sizeof( s_codecs[0] ))];

    // Every block names this one file, but only the picked codec's resources read it in this run.
    resources.put( "image", input.rest() );

    // Image comes before Part and Walk, and all three are used under the same codec.
    for( const char * kind : {"Data_", "Image_", "Part_", "Walk_", "Cursor_"} )
    {
        resources.use( kind + codec );
    }

    return 0;
}
