/*
 * Imitates a sound buffer without decoding or output. load copies the decoder's frequency, channel
 * count and length. play, stop and getTimePos run a clock on the runtime clock, so positions
 * advance in real time.
 */
#include "System/SilentSoundSystem/SilentSoundBuffer.h"

#include "Host/Time/RuntimeClock.h"

#include <cmath>

namespace Tavik
{
    namespace
    {
        // Converts runtime clock ticks to milliseconds. Example: at 1,000,000 ticks per second,
        // 3,000,000 ticks gives 3000 ms.
        float nowMs()
        {
            return static_cast<float>(RuntimeClock()) * (1000.f / RUNTIME_CLOCKS_PER_SEC);
        }
    }

    SilentSoundBuffer::SilentSoundBuffer()
        : m_playTime( 0.f )
        , m_frequency( 0 )
        , m_channels( 0 )
        , m_length( 0.f )
        , m_isStereo( false )
        , m_loop( false )
        , m_started( false )
    {
    }

    SilentSoundBuffer::~SilentSoundBuffer()
    {
    }

    bool SilentSoundBuffer::update()
    {
        return false;
    }

    bool SilentSoundBuffer::rewind()
    {
        return true;
    }

    bool SilentSoundBuffer::load( const SoundDecoderInterfacePtr & _decoder )
    {
        const SoundCodecDataInfo * dataInfo = static_cast<const SoundCodecDataInfo *>(_decoder->getCodecDataInfo());

        m_frequency = dataInfo->frequency;
        m_channels = dataInfo->channels;
        m_length = dataInfo->length;
        // Any channel count other than 1, including 0, counts as stereo.
        m_isStereo = m_channels != 1;

        return true;
    }

    void SilentSoundBuffer::play( std::uint32_t _sourceId, bool _loop, float _pos )
    {
        (void)_sourceId;

        m_loop = _loop;

        // Back-dated by the start position, so the position starts there.
        m_playTime = nowMs() - _pos;
        m_started = true;
    }

    void SilentSoundBuffer::stop( std::uint32_t _sourceId )
    {
        (void)_sourceId;

        m_playTime = 0.f;
        m_started = false;
    }

    float SilentSoundBuffer::getTimePos( std::uint32_t _sourceId ) const
    {
        (void)_sourceId;

        if( m_started == false )
        {
            return 0.f;
        }

        float pos = nowMs() - m_playTime;

        // As a device would: a looping sound wraps, any other rests at its end.
        if( m_length > 0.f )
        {
            // A zero length leaves the position unbounded. Example: with length 1000, 2500 ms
            // after a play from 0 gives 500 when looping and 1000 otherwise.
            pos = m_loop == true ? std::fmod( pos, m_length ) : std::fmin( pos, m_length );
        }

        return pos;
    }
}
