// Movie frame pack files from a game's paks through DataflowAEK: a load either fills the pack
// with records the payload holds or fails; every lookup of a filled pack is then run over every
// layer and frame, and one past each.

#include "Codecs/DataflowAEK/DataflowAEK.h"
#include "Codecs/DataflowFactory/DataflowFactory.h"

#include "Support/ImageDecoderFuzz.h"

#include "Interface/Data/MovieFramePackInterface.h"

extern "C" int LLVMFuzzerTestOneInput( const std::uint8_t * _data, std::size_t _size )
{
    using namespace Tavik;

    ServiceProviderInterface * provider = codecFuzzProviderLZ4();

    static DataflowInterfacePtr dataflow = DataflowFactory<DataflowAEK>( provider ).createDataflow();

    FuzzInput input( _data, _size );
    ImageDecoderFuzzRun run = takeImageDecoderFuzzRun( input );

    DataInterfacePtr data = dataflow->create();

    if( dataflow->load( data, makeFuzzStream( run ) ) == false )
    {
        return 0;
    }

    const MovieFramePackInterface * pack = static_cast<const MovieFramePackInterface *>(data.get());

    float sum = 0.f;

    for( std::uint32_t layerIndex = 0; pack->hasLayer( layerIndex ) == true || layerIndex == 0; ++layerIndex )
    {
        const MovieLayerFrames & layer = pack->getLayer( layerIndex );

        // Huge immutable layers hold one frame: look at their ends only.
        const std::uint32_t last = layer.count < 64 ? layer.count : 64;

        for( std::uint32_t f = 0; f <= last; ++f )
        {
            MovieLayerFrame frame;

            if( pack->getLayerFrame( layerIndex, f, frame ) == true )
            {
                sum += frame.opacity;
            }

            if( pack->getLayerFrameInterpolate( layerIndex, f, 0.5f, frame ) == true )
            {
                sum += frame.rotation.z;
            }

            float time;
            if( pack->getLayerTimeRemap( layerIndex, f, time ) == true )
            {
                sum += time;
            }

            const MovieFrameShape * shape;
            if( pack->getLayerShape( layerIndex, f, shape ) == true )
            {
                for( std::uint8_t i = 0; i != shape->indexCount; ++i )
                {
                    sum += shape->positions[shape->indices[i]].x;
                }
            }
        }

        const mt::vec2f * points;
        std::uint8_t pointCount;
        if( pack->getLayerPolygon( layerIndex, points, pointCount ) == true )
        {
            for( std::uint8_t i = 0; i != pointCount; ++i )
            {
                sum += points[i].y;
            }
        }

        sum += pack->isLayerPermanentlyHide( layerIndex ) == true ? 1.f : 0.f;
    }

    // Kept so that the reads are not dropped.
    asm volatile( "" : : "r"( sum ) );

    return 0;
}
