#pragma once

#include "Interface/Sound/AmplifierInterface.h"
#include "Interface/Kernel/PluginInterface.h"
#include "Interface/Resource/ResourceServiceInterface.h"
#include "Interface/Sound/SoundServiceInterface.h"
#include "Interface/Sound/SoundSystemInterface.h"

#include "Foundation/tessel/const_string.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace DovalineTest
{
    // The music player over everything it plays through, for the whole program: playlist
    // resources of the resource tests' memory pak, the WAV codec, OpenAL Soft writing what it
    // plays to a wave file, the sound service and its streaming worker, and "Amplifier" from its
    // plug-in. The pak holds three tracks, a 300, 500 and 700 Hz tone of 250 ms with 60 ms of
    // silence on both sides, and these playlists: "Abc" (loops), "Once" (a, b; no loop),
    // "Mixed" (a, a missing track, c under a codec that cannot read it), "Missing" (missing
    // tracks only), "Shuffled" (a, b, c, shuffled when first used), "Single" (b; no loop); and
    // "Notes", a resource that is no playlist.
    class MusicWorld
    {
    public:
        static MusicWorld & get();

    public:
        tessel::const_string cs( const char * _text ) const;

        // Ticks the sound service with the time that really passes, pumping the thread service.
        void play( std::uint32_t _milliseconds );

        // The same until _done answers true; whether it did. _limit only bounds a player that
        // never gets there: a test waits for what it needs to hear, never for a time.
        bool playUntil( const std::function<bool()> & _done, std::uint32_t _limit = 20000 );

        // Plays until the music player has moved on _count times (to a new source, to another
        // track index, or to silence): each move follows the end of what played before, so
        // that end is in the capture; false when it did not happen within the limit.
        bool playTracks( std::uint32_t _count );

        struct Tone
        {
            // Rounded to 100 Hz.
            int hz;
            double milliseconds;
            std::int32_t peak;
        };

        // The tones heard since the last capture, in order.
        std::vector<Tone> capture();

    public:
        Tavik::AmplifierInterface * amplifier = nullptr;
        Tavik::SoundServiceInterface * sound = nullptr;
        Tavik::SoundSystemInterface * soundSystem = nullptr;
        Tavik::ResourceServiceInterface * resources = nullptr;
        bool ready = false;

    private:
        MusicWorld();

    private:
        Tavik::PluginInterface * wavPlugin = nullptr;
        Tavik::PluginInterface * amplifierPlugin = nullptr;
    };
}
