/*
 * Sets up a sound world for playlist tests, built once and kept for the whole program. It installs
 * wave capture, brings up the codec, resource, sound and amplifier services, and writes three tone
 * files. It then compiles a resource block of playlists over those files, writes it to the pak and
 * loads it. Afterwards, tests play for a set time or until a condition holds, then read back the
 * captured sound as a list of tones with their length and peak. capture restarts the sound system,
 * so it can run once per test.
 */
#include "Support/Services/MusicWorld.h"

#include "Support/System/WaveCapture.h"

#include "Support/Codecs/SoundFileWriter.h"
#include "Support/Resources/ResourcesEnvironment.h"

#include "Support/TestServices.h"

#include "Codecs/SoundCodecPlugin/SoundCodecPlugin.h"
#include "Resources/ResourcePrototypes/ResourcePrototypes.h"
#include "Services/Amplifier/Amplifier.h"
#include "Services/PluginAmplifier/PluginAmplifier.h"

#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/Thread/ThreadServiceInterface.h"

#include "Kernel/Stringize/StringizeHelper.h"

#include <cmath>
#include <cstdlib>
#include <tuple>

namespace DovalineTest
{
    namespace
    {
        // Builds a WAV file of a tone at _hz between two equal stretches made with frequency 0.
        // Tracks 300, 500 and 700 differ only in pitch, which lets capture tell them apart.
        std::string s_track( float _hz )
        {
            SoundFileWriter::Wav wav;
            wav.data = SoundFileWriter::pcm16( 0.f, 2646, 2, 44100, 0 ) + SoundFileWriter::pcm16( _hz, 11025, 2, 44100 ) + SoundFileWriter::pcm16( 0.f, 2646, 2, 44100, 0 );

            return SoundFileWriter::wav( wav );
        }
    }

    MusicWorld & MusicWorld::get()
    {
        // Allocated once and never deleted, so its services stay up until the process ends.
        static MusicWorld * world = new MusicWorld();

        return *world;
    }

    MusicWorld::MusicWorld()
    {
        // Installed before the sound system starts, so its output can be recorded.
        WaveCapture::install();

        Tavik::ServiceProviderInterface * provider = ResourcesEnvironment::provider();
        Tavik::TestServices & services = Tavik::TestServices::get();

        ResourcesEnvironment::prototypes();

        Tavik::CodecServiceInterface * codecs = services.add<Tavik::CodecServiceInterface>( &Tavik::serviceCreateCodecService );
        codecs->initialize();

        Tavik::initPluginSoundCodec( &wavPlugin );
        wavPlugin->initialize( provider );

        resources = services.add<Tavik::ResourceServiceInterface>( &Tavik::serviceCreateResourceService );
        resources->initialize();

        // A failure to register prototypes aborts the program. The later failures only leave ready
        // false.
        if( Tavik::registerResourcePrototypes( provider ) == false )
        {
            std::abort();
        }

        soundSystem = services.add<Tavik::SoundSystemInterface>( &Tavik::serviceCreateSoundSystem );
        sound = services.add<Tavik::SoundServiceInterface>( &Tavik::serviceCreateSoundService );

        ready = soundSystem->initialize()
            && sound->initialize( false, true )
            && Tavik::initPluginAmplifier( &amplifierPlugin )
            && amplifierPlugin->initialize( provider );

        // When ready is false, the constructor stops here. amplifier is then unset and no files or
        // playlists are written.
        if( ready == false )
        {
            return;
        }

        sound->onTurnSound( true );
        sound->onTurnStream( true );
        sound->updateVolume();

        amplifier = static_cast<Tavik::AmplifierInterface *>(provider->getService( "Amplifier" ));

        // Only a, b and c are written. The playlists that name d, x or y point at files that do
        // not exist in the pak.
        ResourcesEnvironment::putFile( "music/a.wav", s_track( 300.f ) );
        ResourcesEnvironment::putFile( "music/b.wav", s_track( 500.f ) );
        ResourcesEnvironment::putFile( "music/c.wav", s_track( 700.f ) );

        std::string block;
        ready = ResourcesEnvironment::compileDescription(
            "<DataBlock Name=\"Music\">"
            "<ResourcePlaylist Name=\"Abc\" Type=\"ResourcePlaylist\">"
            "<Tracks><Track Path=\"music/a.wav\"/><Track Path=\"music/b.wav\" Codec=\"wavSound\"/></Tracks>"
            "<Tracks><Track Path=\"music/c.wav\"/></Tracks>"
            "</ResourcePlaylist>"
            "<ResourcePlaylist Name=\"Once\" Type=\"ResourcePlaylist\" Loop=\"false\">"
            "<Tracks><Track Path=\"music/a.wav\"/><Track Path=\"music/b.wav\"/></Tracks>"
            "</ResourcePlaylist>"
            "<ResourcePlaylist Name=\"Mixed\" Type=\"ResourcePlaylist\">"
            "<Tracks><Track Path=\"music/a.wav\"/><Track Path=\"music/d.wav\"/><Track Path=\"music/c.wav\" Codec=\"oggSound\"/></Tracks>"
            "</ResourcePlaylist>"
            "<ResourcePlaylist Name=\"Missing\" Type=\"ResourcePlaylist\">"
            "<Tracks><Track Path=\"music/x.wav\"/><Track Path=\"music/y.wav\"/></Tracks>"
            "</ResourcePlaylist>"
            "<ResourcePlaylist Name=\"Shuffled\" Type=\"ResourcePlaylist\" Shuffle=\"true\">"
            "<Tracks><Track Path=\"music/a.wav\"/><Track Path=\"music/b.wav\"/><Track Path=\"music/c.wav\"/></Tracks>"
            "</ResourcePlaylist>"
            "<ResourcePlaylist Name=\"Single\" Type=\"ResourcePlaylist\" Loop=\"false\">"
            "<Tracks><Track Path=\"music/b.wav\"/></Tracks>"
            "</ResourcePlaylist>"
            "<ResourceFile Name=\"Notes\" Type=\"ResourceFile\" Path=\"music/a.wav\"/>"
            "</DataBlock>", block );

        // The block is written even when compiling failed. The && on the next line then skips
        // loading it.
        ResourcesEnvironment::putFile( "music.bin", block );

        ready = ready && resources->loadResource( ResourcesEnvironment::pak(), this->cs( "music.bin" ) );
    }

    tessel::const_string MusicWorld::cs( const char * _text ) const
    {
        return Tavik::Helper::stringizeString( Tavik::TestServices::get().provider(), _text, (std::size_t)-1 );
    }

    void MusicWorld::play( std::uint32_t _milliseconds )
    {
        WaveCapture::play( sound, static_cast<int>(_milliseconds), nullptr );
    }

    bool MusicWorld::playUntil( const std::function<bool()> & _done, std::uint32_t _limit )
    {
        // Plays until _done holds or _limit milliseconds pass. The final call tells the two
        // outcomes apart.
        WaveCapture::play( sound, static_cast<int>(_limit), _done );

        return _done();
    }

    // Returns true once the amplifier's state has changed _count times within playUntil's limit.
    bool MusicWorld::playTracks( std::uint32_t _count )
    {
        const Tavik::Amplifier * player = static_cast<const Tavik::Amplifier *>(amplifier);

        // The player moves on only inside a tick, and at most once a tick: the state after
        // each tick tells every move.
        auto state = [player]() { return std::make_tuple( player->getSourceId(), player->getCurrentTrack(), player->isPlaying() ); };

        // The starting state is not counted. Only changes after it are.
        auto last = state();
        std::uint32_t moves = 0;

        return this->playUntil( [&]() {
            auto now = state();

            // Any change of source, track or playing flag counts as one move. For example, playing
            // a second track and then stopping counts 2.
            if( now != last )
            {
                last = now;
                ++moves;
            }

            return moves >= _count;
        } );
    }

    std::vector<MusicWorld::Tone> MusicWorld::capture()
    {
        // Closing the device completes the capture; it opens again for the next test.
        soundSystem->finalize();

        // Captured samples are read while the device is closed, and the device is opened again
        // right after.
        const std::vector<std::int16_t> samples = WaveCapture::readLeft();

        soundSystem->initialize();

        std::vector<Tone> tones;

        // Each burst found in the left channel becomes one tone.
        for( const WaveCapture::Burst & burst : WaveCapture::bursts( samples, 200, 1323 ) )
        {
            // The frequency is rounded to the nearest 100. For example, 512.3 gives 5.123, lround
            // gives 5, and the result is 500.
            const int hz = static_cast<int>(std::lround( WaveCapture::frequency( samples, burst ) / 100.0 ) * 100);

            tones.push_back( Tone{hz, burst.milliseconds(), burst.peak} );
        }

        return tones;
    }
}
