/*
 * Image variant of the decoder prefetch: it accepts only decoders that are ImageDecoderInterface
 * and hands out the prepared one typed as such.
 */
#include "Codecs/PrefetcherManager/ThreadTaskPrefetchImageDecoder.h"

namespace Tavik
{
    ThreadTaskPrefetchImageDecoder::ThreadTaskPrefetchImageDecoder()
    {
    }

    ThreadTaskPrefetchImageDecoder::~ThreadTaskPrefetchImageDecoder()
    {
    }

    ImageDecoderInterfacePtr ThreadTaskPrefetchImageDecoder::getDecoder() const
    {
        if( this->isComplete() == false || this->isSuccessful() == false )
        {
            return nullptr;
        }

        // The static_cast rests on _onRun having accepted the decoder through the dynamic_cast in
        // isDecoderKind_.
        return ImageDecoderInterfacePtr( static_cast<ImageDecoderInterface *>(m_worker.get()) );
    }

    ImageDecoderInterfacePtr ThreadTaskPrefetchImageDecoder::takeDecoder()
    {
        ImageDecoderInterfacePtr decoder = this->getDecoder();

        // Cleared after the copy, so the task no longer holds the decoder and later calls wrap an
        // empty m_worker.
        m_worker = nullptr;

        return decoder;
    }

    const char * ThreadTaskPrefetchImageDecoder::getMessageName_() const
    {
        return "ThreadTaskPrefetcherTextureDecoder";
    }

    bool ThreadTaskPrefetchImageDecoder::isDecoderKind_( const DecoderInterfacePtr & _decoder ) const
    {
        return dynamic_cast<ImageDecoderInterface *>(_decoder.get()) != nullptr;
    }
}
