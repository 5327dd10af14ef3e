// Any hit-mask file of a pak compiled by the hit-mask resource, then probed with point and
// radius tests around and inside the sizes its header declares. The header's sizes steer every
// read of the mask: no probe may read outside the decoded bytes. Input: eight probe bytes, then
// the file.

#include "Support/FuzzPakFolder.h"

#include "Resources/ResourceHIT/ResourceHIT.h"

#include "Codecs/Codec/CodecFactory.h"
#include "Codecs/PickDecoderHIT/PickDecoderHIT.h"

#include "Interface/Codec/CodecServiceInterface.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
    // A hit mask whose file and decoder are set directly, as its record would set them.
    class FuzzHIT
        : public Tavik::ResourceHIT
    {
    public:
        void setFile( const tessel::const_string & _path, const tessel::const_string & _codecType )
        {
            m_filePath = _path;
            m_codecType = _codecType;
        }
    };

    // The codec service with the hit-mask decoder, over the program's pak folder.
    struct Masks
        : public Tavik::FuzzPakFolder
    {
        tessel::const_string path;
        tessel::const_string codec;

        Masks()
            : Tavik::FuzzPakFolder( "dovaline-hit-fuzz-" )
        {
            Tavik::CodecServiceInterface * codecService = Tavik::TestServices::get().add<Tavik::CodecServiceInterface>( &Tavik::serviceCreateCodecService );
            codecService->initialize();

            codec = this->cs( "hitPick" );
            codecService->registerDecoder( codec, Tavik::DecoderFactoryInterfacePtr( new Tavik::DecoderFactory<Tavik::PickDecoderHIT>( provider, codec ) ) );

            path = this->cs( "fuzz.hit" );
        }
    };

    void s_probe( const FuzzHIT & _mask, float _x, float _y, float _radius, float _alpha )
    {
        _mask.testPoint( mt::vec2f( _x, _y ), _alpha );
        _mask.testRadius( mt::vec2f( _x, _y ), _radius, _alpha );
    }
}

extern "C" int LLVMFuzzerTestOneInput( const std::uint8_t * _data, std::size_t _size )
{
    static const Masks masks;

    Tavik::fuzzProvider();

    Tavik::FuzzInput input( _data, _size );

    std::uint8_t probes[8];
    for( std::uint8_t & probe : probes )
    {
        probe = input.byte();
    }

    masks.put( "fuzz.hit", input.rest() );

    FuzzHIT * mask = new Tavik::FactorableUnique<FuzzHIT>();
    mask->setServiceProvider( masks.provider );
    mask->setCategory( masks.pak );
    mask->setFile( masks.path, masks.codec );

    if( mask->incrementReference() == true )
    {
        const float width = static_cast<float>(mask->getWidth());
        const float height = static_cast<float>(mask->getHeight());

        // The corners and edges, then points spread over and just beyond the mask by the probe
        // bytes, with radii up to past any level count.
        s_probe( *mask, 0.f, 0.f, 0.5f, 0.f );
        s_probe( *mask, width, height, 1.f, 0.f );
        s_probe( *mask, width - 0.5f, height - 0.5f, 2.5f, 0.5f );
        s_probe( *mask, -0.5f, height, 1.e9f, 0.f );

        for( std::size_t i = 0; i != 8; i += 2 )
        {
            const float x = (static_cast<float>(probes[i]) / 255.f) * (width + 4.f) - 2.f;
            const float y = (static_cast<float>(probes[i + 1]) / 255.f) * (height + 4.f) - 2.f;
            const float radius = static_cast<float>(1u << (probes[i] & 31)) * 0.75f;

            s_probe( *mask, x, y, radius, static_cast<float>(probes[i + 1] & 7) * 0.25f );
        }

        mask->getHitBuffer();
        mask->decrementReference();
    }

    mask->destroy();

    return 0;
}
