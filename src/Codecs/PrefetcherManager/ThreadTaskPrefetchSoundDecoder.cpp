/*
 * Sound variant of the decoder prefetch: it accepts only decoders that are SoundDecoderInterface
 * and hands out the prepared one typed as such.
 */
#include "Codecs/PrefetcherManager/ThreadTaskPrefetchSoundDecoder.h"

namespace Tavik
{
    ThreadTaskPrefetchSoundDecoder::ThreadTaskPrefetchSoundDecoder()
    {
    }

    ThreadTaskPrefetchSoundDecoder::~ThreadTaskPrefetchSoundDecoder()
    {
    }

    SoundDecoderInterfacePtr ThreadTaskPrefetchSoundDecoder::getDecoder() const
    {
        if( this->isComplete() == false || this->isSuccessful() == false )
        {
            return nullptr;
        }

        // The static_cast rests on _onRun having accepted the decoder through the dynamic_cast in
        // isDecoderKind_.
        return SoundDecoderInterfacePtr( static_cast<SoundDecoderInterface *>(m_worker.get()) );
    }

    SoundDecoderInterfacePtr ThreadTaskPrefetchSoundDecoder::takeDecoder()
    {
        SoundDecoderInterfacePtr decoder = this->getDecoder();

        // Cleared after the copy, so the task no longer holds the decoder and later calls wrap an
        // empty m_worker.
        m_worker = nullptr;

        return decoder;
    }

    const char * ThreadTaskPrefetchSoundDecoder::getMessageName_() const
    {
        return "ThreadTaskPrefetchSoundDecoder";
    }

    bool ThreadTaskPrefetchSoundDecoder::isDecoderKind_( const DecoderInterfacePtr & _decoder ) const
    {
        return dynamic_cast<SoundDecoderInterface *>(_decoder.get()) != nullptr;
    }
}
