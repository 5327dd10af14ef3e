// Raw and lz4-packed pixel rows through ImageDecoderMemory and ImageDecoderArchive, described
// by their user as these decoders expect. After the mode and pitch bytes of the other image
// decoder programs: a byte choosing the decoder and the data's channels (bit 0: archive; bit 1:
// three channels, else four), width - 1, height - 1, a byte that skews the stated uncompressed
// size (0: the image's size), then the stream's bytes.

#include "Codecs/ArchivatorLZ4/ArchivatorLZ4.h"
#include "Codecs/ImageDecoderArchive/ImageDecoderArchive.h"
#include "Codecs/ImageDecoderMemory/ImageDecoderMemory.h"

#include "Support/ImageDecoderFuzz.h"

namespace
{
    using namespace Tavik;
}

extern "C" int LLVMFuzzerTestOneInput( const std::uint8_t * _data, std::size_t _size )
{
    ServiceProviderInterface * provider = codecFuzzProvider();

    static DecoderFactoryInterfacePtr memoryFactory( new DecoderFactory<ImageDecoderMemory>( provider, tessel::const_string() ) );
    static DecoderFactoryInterfacePtr archiveFactory( new DecoderFactory<ImageDecoderArchive>( provider, tessel::const_string() ) );
    static ArchivatorInterfacePtr lz4( new FactorableUnique<ArchivatorLZ4>() );

    FuzzInput input( _data, _size );
    const std::uint8_t mode = input.byte();
    const std::uint8_t extraPitch = input.byte();
    const std::uint8_t kind = input.byte();
    const std::uint32_t width = input.byte() + 1u;
    const std::uint32_t height = input.byte() + 1u;
    const std::uint8_t skew = input.byte();

    const std::uint8_t header[2] = {mode, extraPitch};
    FuzzInput modeInput( header, 2 );
    ImageDecoderFuzzRun run = takeImageDecoderFuzzRun( modeInput );
    run.file.assign( input.data(), input.data() + input.size() );

    const bool archive = (kind & 1) != 0;

    DecoderInterfacePtr decoder = archive == true ? archiveFactory->createDecoder() : memoryFactory->createDecoder();

    if( archive == true )
    {
        lz4->setServiceProvider( provider );

        ImageDecoderArchive * archiveDecoder = static_cast<ImageDecoderArchive *>(decoder.get());
        archiveDecoder->setArchivator( lz4 );

        const std::uint32_t channels = (kind & 2) != 0 ? 3 : 4;
        archiveDecoder->setUncompressSize( width * height * channels + skew * 37u );
    }

    if( decoder->initialize() == false || decoder->prepareData( makeFuzzStream( run ) ) == false )
    {
        return 0;
    }

    ImageCodecDataInfo info;
    info.width = width;
    info.height = height;
    info.channels = (kind & 2) != 0 ? 3 : 4;
    decoder->setCodecDataInfo( &info );

    decodeImageLevels( decoder, run );

    return 0;
}
