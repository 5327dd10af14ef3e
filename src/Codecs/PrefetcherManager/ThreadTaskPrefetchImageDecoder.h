#pragma once

#include "Codecs/PrefetcherManager/ThreadTaskPrefetchDecoder.h"

#include "Interface/Codec/ImageCodecInterface.h"

namespace Tavik
{
    class ThreadTaskPrefetchImageDecoder
        : public ThreadTaskPrefetchDecoder
    {
    public:
        ThreadTaskPrefetchImageDecoder();
        ~ThreadTaskPrefetchImageDecoder() override;

    public:
        // Null until the task completed successfully.
        ImageDecoderInterfacePtr getDecoder() const;

        // The result, handed to one holder: the task keeps none of it.
        ImageDecoderInterfacePtr takeDecoder();

    protected:
        const char * getMessageName_() const override;
        bool isDecoderKind_( const DecoderInterfacePtr & _decoder ) const override;
    };
}
