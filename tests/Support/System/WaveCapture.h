#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Tavik
{
    class SoundServiceInterface;
    class SoundSystemInterface;
}

namespace DovalineTest
{
    // Points OpenAL Soft at its wave-writer driver (44,100 Hz, 16-bit stereo, no dither, no
    // limiter) so that what the sound system plays can be read back. Must run before the
    // process's first OpenAL call: the library reads its settings once.
    class WaveCapture
    {
    public:
        static void install();

        // Left-channel samples of the file written by the device last closed.
        static std::vector<std::int16_t> readLeft();

        // Closes the sound system's device to complete the capture, reads it, and opens the
        // device again.
        static std::vector<std::int16_t> capture( Tavik::SoundSystemInterface * _soundSystem );

        // Ticks the sound service with the time that really passes, running the thread
        // service's frame between ticks, for _milliseconds or until _done answers true.
        static void play( Tavik::SoundServiceInterface * _soundService, int _milliseconds, const std::function<bool()> & _done );

        // Milliseconds of sound in the capture so far, read while the device still writes it
        // (what the library has not flushed yet, some tens of milliseconds, is not there yet).
        static double heardSoFar();

    public:
        struct Burst
        {
            std::size_t begin;
            std::size_t end;
            std::int32_t peak;

            double milliseconds() const
            {
                return (end - begin) * 1000.0 / 44100.0;
            }
        };

        // Runs of sound above _threshold, merged across quiet stretches shorter than _gap frames.
        static std::vector<Burst> bursts( const std::vector<std::int16_t> & _samples, std::int32_t _threshold = 200, std::size_t _gap = 441 );

        // Milliseconds of sound in all bursts together: what was heard, however a busy machine
        // spread it out.
        static double heardMilliseconds( const std::vector<Burst> & _bursts );

        // Cycles per second of a burst, from its upward zero crossings.
        static double frequency( const std::vector<std::int16_t> & _samples, const Burst & _burst );

    private:
        static std::string s_file;
    };
}
