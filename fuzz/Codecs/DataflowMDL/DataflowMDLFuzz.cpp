// Model pack files from a game's paks through DataflowMDL: a load either fills the pack with
// frames the payload holds or fails; every frame of a filled pack is read back.

#include "Codecs/DataflowFactory/DataflowFactory.h"
#include "Codecs/DataflowMDL/DataflowMDL.h"

#include "Support/ImageDecoderFuzz.h"

#include "Interface/Data/Model3DInterface.h"

extern "C" int LLVMFuzzerTestOneInput( const std::uint8_t * _data, std::size_t _size )
{
    using namespace Tavik;

    ServiceProviderInterface * provider = codecFuzzProviderLZ4();

    static DataflowInterfacePtr dataflow = DataflowFactory<DataflowMDL>( provider ).createDataflow();

    FuzzInput input( _data, _size );
    ImageDecoderFuzzRun run = takeImageDecoderFuzzRun( input );

    DataInterfacePtr data = dataflow->create();

    if( dataflow->load( data, makeFuzzStream( run ) ) == false )
    {
        return 0;
    }

    const Model3DInterface * model = static_cast<const Model3DInterface *>(data.get());

    std::uint32_t sum = 0;
    for( std::uint32_t f = 0; f != model->getFrameCount(); ++f )
    {
        const Model3DFrame & frame = model->getFrame( f );

        for( std::uint32_t i = 0; i != model->getIndicesCount(); ++i )
        {
            sum += frame.indices[i];
        }
    }

    // Kept so that the reads are not dropped.
    asm volatile( "" : : "r"( sum ) );

    return 0;
}
