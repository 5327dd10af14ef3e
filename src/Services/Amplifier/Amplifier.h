/*
 * Declares the music service that plays named playlists through the sound service and also acts as
 * the listener of every source it creates.
 */
#pragma once

#include "Interface/Sound/AmplifierInterface.h"
#include "Interface/Sound/SoundBufferInterface.h"
#include "Interface/Sound/SoundListenerInterface.h"

#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Foundation/tessel/map.h"

#include <cstdint>

namespace Tavik
{
    class Playlist;
    struct PlaylistTrack;

    // "Amplifier": streams the current track of the current playlist through the sound service
    // as music, and moves on to the next track when the sound service says the track ended. Each
    // playlist keeps its state from its first use until finalize.
    class Amplifier
        : public ServiceBase<AmplifierInterface>
        , public SoundListenerInterface
    {
    public:
        Amplifier();
        ~Amplifier() override;

    public:
        bool initialize() override;
        void finalize() override;

    public:
        bool playTrack( const tessel::const_string & _playlist, std::uint32_t _index, float _position, bool _loop ) override;

        const tessel::const_string & getCurrentPlaylistName() const override;
        std::uint32_t getCurrentTrack() const override;
        std::uint32_t getNumTracks() const override;

        bool shuffle( const tessel::const_string & _playlist ) override;

        void stop() override;
        bool pause() override;
        bool resume() override;

        bool setPosMs( float _position ) override;
        float getPosMs() override;

    public:
        void onSoundPause( std::uint32_t _emitterId ) override;
        void onSoundStop( std::uint32_t _emitterId ) override;

    public:
        std::uint32_t getSourceId() const
        {
            return m_sourceID;
        }

        bool isPlaying() const
        {
            return m_play;
        }

    protected:
        bool selectPlaylist_( const tessel::const_string & _playlist );
        bool prepareSound_( const tessel::const_string & _fileGroup, const PlaylistTrack * _track, const tessel::const_string & _codecType, float _position );
        bool preparePlay_( float _position );
        bool play_();
        bool play2_( float _position );

    protected:
        // Owns each playlist it holds; entries are created by selectPlaylist_ and deleted only in
        // finalize.
        typedef tessel::map<tessel::const_string, Playlist *> TMapPlaylists;
        TMapPlaylists m_playlists;

        tessel::const_string m_currentPlaylistName;
        // Either null or one of the values of m_playlists; it is never owned separately.
        Playlist * m_currentPlaylist;

        // 0 means no source; stop, pause, resume, setPosMs and getPosMs check it before using it.
        std::uint32_t m_sourceID;
        // Held alongside the source and dropped by stop.
        SoundBufferInterfacePtr m_buffer;

        // Set by play_ and resume, cleared by stop and pause; onSoundStop moves to the next track
        // only while it is set.
        bool m_play;
    };
}
