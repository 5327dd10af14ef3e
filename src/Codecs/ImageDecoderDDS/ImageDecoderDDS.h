#pragma once

#include "Codecs/Codec/CompressedImageDecoder.h"

namespace Tavik
{
    // "ddsImage": DirectDraw Surface files with DXT1 to DXT5 blocks, handed over as they are.
    class ImageDecoderDDS
        : public CompressedImageDecoder
    {
    public:
        ImageDecoderDDS();
        ~ImageDecoderDDS() override;

    protected:
        bool _prepareData() override;

    protected:
        const char * getDecoderName_() const override;
    };
}
