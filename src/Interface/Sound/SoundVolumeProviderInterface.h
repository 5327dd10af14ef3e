#pragma once

namespace Tavik
{
    // Told the effective category volumes whenever the sound service re-applies them.
    class SoundVolumeProviderInterface
    {
    public:
        virtual ~SoundVolumeProviderInterface() = default;

    public:
        virtual void onSoundChangeVolume( float _sound, float _music, float _voice ) = 0;
    };
}
