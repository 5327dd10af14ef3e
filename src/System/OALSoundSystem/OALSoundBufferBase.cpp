#include "System/OALSoundSystem/OALSoundBufferBase.h"

#include <AL/al.h>

namespace Tavik
{
    namespace
    {
        // alSourceStop settles at once in OpenAL Soft; the bound only guards against a driver
        // or a bad id that never lets the state go.
        constexpr std::uint32_t STOP_POLL_LIMIT = 1000;
    }

    OALSoundBufferBase::OALSoundBufferBase()
        : m_format( 0 )
        , m_frequency( 0 )
        , m_channels( 0 )
        , m_length( 0.f )
        , m_isStereo( false )
    {
    }

    OALSoundBufferBase::~OALSoundBufferBase()
    {
    }

    void OALSoundBufferBase::waitSourceStopped_( std::uint32_t _sourceId )
    {
        for( std::uint32_t attempt = 0; attempt != STOP_POLL_LIMIT; ++attempt )
        {
            ALint state = AL_STOPPED;
            alGetSourcei( _sourceId, AL_SOURCE_STATE, &state );

            if( alGetError() != AL_NO_ERROR || state != AL_PLAYING )
            {
                return;
            }
        }
    }
}
