#pragma once

#include <cstdint>

namespace Tavik
{
    // Told when the sound service stops or pauses one of its sources.
    class SoundListenerInterface
    {
    public:
        virtual ~SoundListenerInterface() = default;

    public:
        virtual void onSoundPause( std::uint32_t _emitterId ) = 0;
        virtual void onSoundStop( std::uint32_t _emitterId ) = 0;
    };
}
