#pragma once

#include "Services/SoundEngine/ThreadWorkerSoundBufferUpdate.h"

#include "Interface/Sound/SoundListenerInterface.h"
#include "Interface/Sound/SoundSourceInterface.h"

#include <cstdint>

namespace Tavik
{
    enum ESoundSourceState : std::uint32_t
    {
        ESS_STOP = 0,
        ESS_PLAYING = 2,
        ESS_PAUSE = 4
    };

    // The sound service's record of one emitter id.
    struct SoundSourceDesc
    {
        std::uint32_t emitterId = 0;

        SoundSourceInterfacePtr source;
        SoundListenerInterface * listener = nullptr;

        ThreadWorkerSoundBufferUpdatePtr worker;
        std::uint32_t workerId = 0;

        // Remaining play time of a sound that is not streamed, in milliseconds.
        float timing = 0.f;
        float volume = 1.f;

        ESoundSourceState state = ESS_STOP;
        std::uint32_t type = 0;

        bool stream = false;
        bool looped = false;

        // Whether the sound may be heard now; focus turns it off and on.
        bool turn = false;
    };
}
