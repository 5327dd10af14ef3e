/*
 * Lets tests hear what the sound system plays. install writes an OpenAL Soft config into a fresh
 * temp folder that selects the wave driver, and points the library at it through environment
 * variables. readLeft parses the written WAV file's chunks and returns the first channel of its
 * 16-bit frames; capture closes and reopens the sound system around a read so the file is
 * complete. bursts groups loud samples into runs, heardMilliseconds adds up their lengths, and
 * frequency estimates pitch from zero crossings, all at the 44,100 frames per second that install
 * configures. play drives the sound service in real time.
 */
#include "Support/System/WaveCapture.h"

#include "Support/TestServices.h"

#include "Interface/Sound/SoundServiceInterface.h"
#include "Interface/Sound/SoundSystemInterface.h"
#include "Interface/Thread/ThreadServiceInterface.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace DovalineTest
{
    // Stays empty until install runs; readLeft then finds no file and returns nothing.
    std::string WaveCapture::s_file;

    namespace
    {
        // Kept at namespace scope because the atexit handler needs the path and cannot take an
        // argument.
        std::filesystem::path s_folder;

        // The library writes the capture until its last device closes, at the latest when the
        // program ends; the folder goes then.
        void s_removeFolder()
        {
            std::error_code ignored;
            std::filesystem::remove_all( s_folder, ignored );
        }
    }

    std::vector<std::int16_t> WaveCapture::capture( Tavik::SoundSystemInterface * _soundSystem )
    {
        // The device is closed first so the capture file is complete before it is read.
        _soundSystem->finalize();

        std::vector<std::int16_t> samples = WaveCapture::readLeft();

        _soundSystem->initialize();

        return samples;
    }

    void WaveCapture::play( Tavik::SoundServiceInterface * _soundService, int _milliseconds, const std::function<bool()> & _done )
    {
        auto start = std::chrono::steady_clock::now();
        // last holds the previous tick's time, so each tick gets the real milliseconds that
        // passed, not the nominal 5.
        auto last = start;

        // A null _done runs for the full duration. _done is checked before every tick, so it can
        // stop the loop before the first one.
        while( (_done == nullptr || _done() == false) && std::chrono::steady_clock::now() - start < std::chrono::milliseconds( _milliseconds ) )
        {
            std::this_thread::sleep_for( std::chrono::milliseconds( 5 ) );

            auto now = std::chrono::steady_clock::now();
            float elapsed = std::chrono::duration<float, std::milli>( now - last ).count();
            last = now;

            // The thread service's frame runs before each sound tick.
            Tavik::TestServices::get().threadService()->update();
            _soundService->tick( elapsed );
        }
    }

    double WaveCapture::heardSoFar()
    {
        return WaveCapture::heardMilliseconds( WaveCapture::bursts( WaveCapture::readLeft() ) );
    }

    void WaveCapture::install()
    {
        // Later calls return here, so the folder, the config and the atexit handler are each set
        // up only once.
        if( s_file.empty() == false )
        {
            return;
        }

        // The steady clock count in the folder name keeps separate runs from sharing a folder.
        std::filesystem::path folder = std::filesystem::temp_directory_path()
            / ("dovaline-oal-" + std::to_string( std::chrono::steady_clock::now().time_since_epoch().count() ));

        std::filesystem::create_directories( folder );

        s_folder = folder;
        std::atexit( &s_removeFolder );

        s_file = (folder / "capture.wav").string();

        std::string conf = (folder / "alsoft.conf").string();

        std::ofstream out( conf );
        out << "[general]\n"
            << "drivers = wave\n"
            << "frequency = 44100\n"
            << "channels = stereo\n"
            << "sample-type = int16\n"
            << "stereo-mode = speakers\n"
            << "hrtf = false\n"
            << "dither = false\n"
            << "output-limiter = false\n"
            << "[wave]\n"
            << "file = " << s_file << "\n";
        out.close();

        // The final 1 overwrites any settings already present in the environment.
        setenv( "ALSOFT_CONF", conf.c_str(), 1 );
        setenv( "ALSOFT_DRIVERS", "wave", 1 );
    }

    std::vector<std::int16_t> WaveCapture::readLeft()
    {
        std::ifstream in( s_file, std::ios::binary );
        std::string bytes( (std::istreambuf_iterator<char>( in )), std::istreambuf_iterator<char>() );

        std::vector<std::int16_t> left;

        // A missing file, fewer than 12 bytes, or wrong RIFF/WAVE tags all give an empty result.
        if( bytes.size() < 12 || bytes.compare( 0, 4, "RIFF" ) != 0 || bytes.compare( 8, 4, "WAVE" ) != 0 )
        {
            return left;
        }

        std::uint16_t channels = 0;
        std::uint16_t bits = 0;
        std::size_t offset = 12;

        // Each chunk header is a 4-byte id followed by a 4-byte size, read in host byte order.
        while( offset + 8 <= bytes.size() )
        {
            std::uint32_t size = 0;
            std::memcpy( &size, bytes.data() + offset + 4, 4 );

            std::string id = bytes.substr( offset, 4 );
            offset += 8;

            if( id == "fmt " )
            {
                // Inside the fmt body, the channel count sits at byte 2 and the bits per sample at
                // byte 14.
                std::memcpy( &channels, bytes.data() + offset + 2, 2 );
                std::memcpy( &bits, bytes.data() + offset + 14, 2 );
            }
            else if( id == "data" )
            {
                // A data chunk seen before fmt, or one that is not 16-bit, gives an empty result.
                if( channels == 0 || bits != 16 )
                {
                    return left;
                }

                // The declared size is honoured only when the bytes are there. A file still being
                // written may declare more than exists, so reading stops at what is on disk.
                std::size_t end = bytes.size();
                if( size < end - offset )
                {
                    end = offset + size;
                }

                // Steps one whole frame, 2 × channels bytes (4 for stereo), and keeps its first
                // sample. A partial frame at the end is dropped.
                for( std::size_t at = offset; at + 2u * channels <= end; at += 2u * channels )
                {
                    std::int16_t sample = 0;
                    std::memcpy( &sample, bytes.data() + at, 2 );
                    left.push_back( sample );
                }

                return left;
            }

            // Chunks are padded to an even length, so a size of 5 skips 6 bytes.
            offset += size + (size & 1);
        }

        return left;
    }

    std::vector<WaveCapture::Burst> WaveCapture::bursts( const std::vector<std::int16_t> & _samples, std::int32_t _threshold, std::size_t _gap )
    {
        std::vector<Burst> result;

        for( std::size_t index = 0; index != _samples.size(); ++index )
        {
            // Widened before abs, so -32768 becomes 32768.
            std::int32_t value = std::abs( static_cast<std::int32_t>(_samples[index]) );

            if( value < _threshold )
            {
                continue;
            }

            // For example, with the defaults, a burst ending at 1000 merges a loud sample at 1441,
            // since 441 ≤ 441; a sample at 1442 starts a new burst.
            if( result.empty() == false && index - result.back().end <= _gap )
            {
                result.back().end = index + 1;
                result.back().peak = std::max( result.back().peak, value );
            }
            else
            {
                // A new burst covers one frame and takes that sample's magnitude as its peak.
                result.push_back( Burst{ index, index + 1, value } );
            }
        }

        return result;
    }

    double WaveCapture::heardMilliseconds( const std::vector<Burst> & _bursts )
    {
        double total = 0.0;

        for( const Burst & burst : _bursts )
        {
            total += burst.milliseconds();
        }

        return total;
    }

    double WaveCapture::frequency( const std::vector<std::int16_t> & _samples, const Burst & _burst )
    {
        std::size_t crossings = 0;

        // Counts only upward crossings, from negative to zero or above, so each cycle is counted
        // once.
        for( std::size_t index = _burst.begin + 1; index < _burst.end; ++index )
        {
            if( _samples[index - 1] < 0 && _samples[index] >= 0 )
            {
                ++crossings;
            }
        }

        // For example, 10 crossings over a 441-frame burst give 10 × 44100 / 441 = 1000 Hz. Bursts
        // from bursts() always span at least one frame.
        return crossings * 44100.0 / static_cast<double>(_burst.end - _burst.begin);
    }
}
