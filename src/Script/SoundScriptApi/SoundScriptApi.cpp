/*
 * Binds each script-facing function name to one member of a single shared SoundScriptMethod
 * through a functor proxy that carries the object pointer. The first call creates the object. A
 * later call reuses it and registers the same names again against the same object.
 */
#include "Script/SoundScriptApi/SoundScriptApi.h"

#include "Script/SoundScriptMethod/SoundScriptMethod.h"

#include "quillet/functor_proxy_adapter.h"

namespace Tavik
{
    namespace
    {
        // Created on the first registration and never deleted here, so every registered function
        // keeps a live target.
        SoundScriptMethod * s_soundScriptMethod = nullptr;
    }

    void registerSoundScriptApi( ServiceProviderInterface * _serviceProvider )
    {
        // One for the rest of the run: the module functions keep pointing at it.
        if( s_soundScriptMethod == nullptr )
        {
            // The provider of the first call is the one kept; providers passed to later calls are
            // not used.
            s_soundScriptMethod = new SoundScriptMethod( _serviceProvider );
        }

        SoundScriptMethod * method = s_soundScriptMethod;

        // Each entry pairs a name seen by scripts with the target object and the member it calls.
        quillet::def_functor_proxy( "hasSound", method, &SoundScriptMethod::s_hasSound, nullptr );
        quillet::def_functor_proxy( "isMute", method, &SoundScriptMethod::s_isMute, nullptr );
        quillet::def_functor_proxy( "isSilent", method, &SoundScriptMethod::s_isSilent, nullptr );
        quillet::def_functor_proxy( "soundMute", method, &SoundScriptMethod::s_soundMute, nullptr );
        quillet::def_functor_proxy( "commonSetVolume", method, &SoundScriptMethod::s_commonSetVolume, nullptr );
        quillet::def_functor_proxy( "commonGetVolume", method, &SoundScriptMethod::s_commonGetVolume, nullptr );
        // Both play functions return the new source id, or 0 when the sound cannot be started.
        quillet::def_functor_proxy( "soundPlay", method, &SoundScriptMethod::s_soundPlay, nullptr );
        quillet::def_functor_proxy( "soundPlayFromPosition", method, &SoundScriptMethod::s_soundPlayFromPosition, nullptr );
        // Stopping ends the source through its listener, which calls the script callback given to
        // play.
        quillet::def_functor_proxy( "soundStop", method, &SoundScriptMethod::s_soundStop, nullptr );
        quillet::def_functor_proxy( "soundSourceSetVolume", method, &SoundScriptMethod::s_soundSourceSetVolume, nullptr );
        quillet::def_functor_proxy( "soundSourceGetVolume", method, &SoundScriptMethod::s_soundSourceGetVolume, nullptr );
        quillet::def_functor_proxy( "soundSetVolume", method, &SoundScriptMethod::s_soundSetVolume, nullptr );
        quillet::def_functor_proxy( "soundGetVolume", method, &SoundScriptMethod::s_soundGetVolume, nullptr );
        quillet::def_functor_proxy( "soundGetPosition", method, &SoundScriptMethod::s_soundGetPosition, nullptr );
        quillet::def_functor_proxy( "soundSetPosition", method, &SoundScriptMethod::s_soundSetPosition, nullptr );
        // The music functions look up the music player at every call, so they can be registered
        // while it is absent.
        quillet::def_functor_proxy( "musicPlayTrack", method, &SoundScriptMethod::s_musicPlayTrack, nullptr );
        quillet::def_functor_proxy( "musicGetNumTracks", method, &SoundScriptMethod::s_musicGetNumTracks, nullptr );
        quillet::def_functor_proxy( "musicSetVolume", method, &SoundScriptMethod::s_musicSetVolume, nullptr );
        quillet::def_functor_proxy( "musicGetVolume", method, &SoundScriptMethod::s_musicGetVolume, nullptr );
        quillet::def_functor_proxy( "musicStop", method, &SoundScriptMethod::s_musicStop, nullptr );
        quillet::def_functor_proxy( "musicPause", method, &SoundScriptMethod::s_musicPause, nullptr );
        quillet::def_functor_proxy( "musicResume", method, &SoundScriptMethod::s_musicResume, nullptr );
        quillet::def_functor_proxy( "musicShuffle", method, &SoundScriptMethod::s_musicShuffle, nullptr );
        quillet::def_functor_proxy( "musicGetPlaying", method, &SoundScriptMethod::s_musicGetPlaying, nullptr );
        quillet::def_functor_proxy( "musicGetPlayingTrackIndex", method, &SoundScriptMethod::s_musicGetPlayingTrackIndex, nullptr );
        quillet::def_functor_proxy( "musicGetPosMs", method, &SoundScriptMethod::s_musicGetPosMs, nullptr );
        quillet::def_functor_proxy( "musicSetPosMs", method, &SoundScriptMethod::s_musicSetPosMs, nullptr );
        // The fades return the id the affectorable gives the new affector, or 0 without a player.
        quillet::def_functor_proxy( "musicFadeIn", method, &SoundScriptMethod::s_musicFadeIn, nullptr );
        quillet::def_functor_proxy( "musicFadeOut", method, &SoundScriptMethod::s_musicFadeOut, nullptr );
        // Voices play with category 2 instead of 0; voiceStop is soundStop under another name.
        quillet::def_functor_proxy( "voicePlay", method, &SoundScriptMethod::s_voicePlay, nullptr );
        quillet::def_functor_proxy( "voiceStop", method, &SoundScriptMethod::s_voiceStop, nullptr );
        quillet::def_functor_proxy( "voiceSetVolume", method, &SoundScriptMethod::s_voiceSetVolume, nullptr );
        quillet::def_functor_proxy( "voiceGetVolume", method, &SoundScriptMethod::s_voiceGetVolume, nullptr );
    }
}
