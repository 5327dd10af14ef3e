/*
 * Plays music playlists through the sound service, one source at a time. A playlist is loaded by
 * name on first use and kept in m_playlists, and playTrack or shuffle makes it current. play2_
 * runs preparePlay_, which takes the current track and builds a buffer and source in
 * prepareSound_, and then play_ starts that source and sets m_play. The sound service reports the
 * end of the source to onSoundStop, which steps the playlist and starts the next track while
 * m_play is set. stop and pause clear m_play first, so their own stops do not advance the list.
 */
#include "Services/Amplifier/Amplifier.h"

#include "Services/Playlist/Playlist.h"

#include "Interface/Sound/SoundServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"

SERVICE_FACTORY( Amplifier, Tavik::AmplifierInterface, Tavik::Amplifier )

namespace Tavik
{
    Amplifier::Amplifier()
        : m_currentPlaylist( nullptr )
        , m_sourceID( 0 )
        , m_play( false )
    {
    }

    // The destructor only drops the buffer; the playlists are deleted and the source is released
    // in finalize.
    Amplifier::~Amplifier()
    {
        m_buffer = nullptr;
    }

    bool Amplifier::initialize()
    {
        return true;
    }

    void Amplifier::finalize()
    {
        // Stopping first clears m_play and releases the source, so a stop reported afterwards
        // returns early in onSoundStop instead of touching a playlist deleted below.
        this->stop();

        for( const auto & entry : m_playlists )
        {
            // The map owns its playlists, and this is the only place they are deleted.
            delete entry.second;
        }

        m_playlists.clear();

        m_currentPlaylist = nullptr;
        m_currentPlaylistName = tessel::const_string();
    }

    // Looks a playlist up by name and, on a miss, creates and loads it, keeping it for later
    // calls. On failure the new object is deleted and the previous current playlist stays current.
    // On success the named playlist becomes current.
    bool Amplifier::selectPlaylist_( const tessel::const_string & _playlist )
    {
        TMapPlaylists::iterator found = m_playlists.find( _playlist );

        if( found == m_playlists.end() )
        {
            Playlist * playlist = new Playlist( m_serviceProvider );

            if( playlist->setPlaylistResource( _playlist ) == false )
            {
                LOGGER_ERROR( m_serviceProvider )("Amplifier: no found playlist with name '%s'"
                    , _playlist.c_str()
                    );

                delete playlist;

                return false;
            }

            // Stored only after it loaded, so the map never holds a playlist that failed to load.
            found = m_playlists.emplace( _playlist, playlist ).first;
        }

        m_currentPlaylistName = _playlist;
        m_currentPlaylist = found->second;

        return true;
    }

    bool Amplifier::playTrack( const tessel::const_string & _playlist, std::uint32_t _index, float _position, bool _loop )
    {
        if( this->selectPlaylist_( _playlist ) == false )
        {
            return false;
        }

        if( m_currentPlaylist == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Amplifier::playTrack '%s' index %d pos %f loop %d invalid setup current play list"
                , _playlist.c_str()
                , _index
                , static_cast<double>(_position)
                , _loop
                );

            return false;
        }

        m_currentPlaylist->setTrackLoop( _loop );
        m_currentPlaylist->setTrack( _index );

        // play2_ returns true at once while m_play is set, so during playback this call changes
        // only the playlist's loop flag and index, and the track already sounding goes on.
        if( this->play2_( _position ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Amplifier::playTrack '%s' index %d pos %f loop %d invalid play"
                , _playlist.c_str()
                , _index
                , static_cast<double>(_position)
                , _loop
                );

            return false;
        }

        return true;
    }

    bool Amplifier::prepareSound_( const tessel::const_string & _fileGroup, const PlaylistTrack * _track, const tessel::const_string & _codecType, float _position )
    {
        // Any earlier source is stopped and released first, which also clears m_play, so at most
        // one source is held at a time.
        this->stop();

        SoundServiceInterface * soundService = Helper::getService<SoundServiceInterface>( m_serviceProvider );

        if( soundService == nullptr )
        {
            return false;
        }

        // m_buffer keeps the buffer referenced while its source exists; stop drops it.
        m_buffer = soundService->createSoundBufferFromFile( _fileGroup, _track->file, _codecType, true );

        if( m_buffer == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Amplifier::prepareSound_: AmplifierService can't load sample '%s'"
                , _track->file.c_str()
                );

            return false;
        }

        // 0 is both the failure value and the amplifier's mark for having no source.
        m_sourceID = soundService->createSoundSource( false, m_buffer, ESST_MUSIC, true );

        if( m_sourceID == 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("Amplifier::prepareSound_: AmplifierService can't create sound source '%s'"
                , _track->file.c_str()
                );

            return false;
        }

        // The position is in milliseconds. If this fails, the new source stays in m_sourceID until
        // the next stop releases it.
        if( soundService->setPosMs( m_sourceID, _position ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Amplifier::prepareSound_: AmplifierService can't set sound '%s' pos '%f'"
                , _track->file.c_str()
                , static_cast<double>(_position)
                );

            return false;
        }

        // Makes this object the listener of the new source; this is the route by which onSoundStop
        // is reached.
        soundService->setSourceListener( m_sourceID, this );

        return true;
    }

    // Builds a source for the current playlist's current track at _position without starting it.
    // Returns false if there is no current playlist, no track, or the sound could not be prepared.
    bool Amplifier::preparePlay_( float _position )
    {
        if( m_currentPlaylist == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Amplifier::preparePlay_ invalid current play list");

            return false;
        }

        const PlaylistTrack * track = m_currentPlaylist->getTrack();

        if( track == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Amplifier::preparePlay_ invalid get track");

            return false;
        }

        if( this->prepareSound_( m_currentPlaylist->getFileGroup(), track, track->codecType, _position ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Amplifier::preparePlay_ invalid prepare sound");

            return false;
        }

        if( m_sourceID == 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("Amplifier::preparePlay_ invalid source ID");

            return false;
        }

        return true;
    }

    // Starts the source already held in m_sourceID, and sets m_play only when the start succeeds.
    bool Amplifier::play_()
    {
        SoundServiceInterface * soundService = Helper::getService<SoundServiceInterface>( m_serviceProvider );

        if( soundService == nullptr || soundService->play( m_sourceID ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Amplifier::play_ invalid play %d"
                , m_sourceID
                );

            return false;
        }

        m_play = true;

        return true;
    }

    bool Amplifier::play2_( float _position )
    {
        if( m_play == true )
        {
            return true;
        }

        if( this->preparePlay_( _position ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Amplifier::play2_ invalid prepare play");

            return false;
        }

        if( this->play_() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Amplifier::play2_ invalid play");

            return false;
        }

        return true;
    }

    const tessel::const_string & Amplifier::getCurrentPlaylistName() const
    {
        return m_currentPlaylistName;
    }

    // 0 stands both for no current playlist and for a real first-track index; only the log tells
    // them apart.
    std::uint32_t Amplifier::getCurrentTrack() const
    {
        if( m_currentPlaylist == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Amplifier::getCurrentTrack invalid setup current track, return 0");

            return 0;
        }

        return m_currentPlaylist->getCurrentTrackIndex();
    }

    std::uint32_t Amplifier::getNumTracks() const
    {
        if( m_currentPlaylist == nullptr )
        {
            return 0;
        }

        return m_currentPlaylist->getNumTracks();
    }

    // Makes the named playlist current, loading it if needed, and calls its shuffle. The sound in
    // m_sourceID is left as it is.
    bool Amplifier::shuffle( const tessel::const_string & _playlist )
    {
        if( this->selectPlaylist_( _playlist ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Amplifier::shuffle invalid load play list %s"
                , _playlist.c_str()
                );

            return false;
        }

        if( m_currentPlaylist == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Amplifier::shuffle invalid setup current play list '%s'"
                , _playlist.c_str()
                );

            return false;
        }

        m_currentPlaylist->shuffle();

        return true;
    }

    void Amplifier::stop()
    {
        // Cleared first: the stop the sound service reports back to onSoundStop changes nothing.
        m_play = false;

        m_buffer = nullptr;

        if( m_sourceID != 0 )
        {
            // The id is taken and zeroed before the service calls, so while they run the amplifier
            // already reports no source.
            const std::uint32_t sourceID = m_sourceID;
            m_sourceID = 0;

            SoundServiceInterface * soundService = Helper::getService<SoundServiceInterface>( m_serviceProvider );

            if( soundService != nullptr )
            {
                soundService->stop( sourceID );
                soundService->releaseSoundSource( sourceID );
            }
        }
    }

    // Clearing m_play makes a stop reported while paused end early in onSoundStop, without
    // advancing the playlist. The source and buffer are kept, so resume can play the same source
    // again.
    bool Amplifier::pause()
    {
        if( m_sourceID == 0 )
        {
            return false;
        }

        m_play = false;

        Helper::getService<SoundServiceInterface>( m_serviceProvider )->pause( m_sourceID );

        return true;
    }

    bool Amplifier::resume()
    {
        if( m_sourceID == 0 )
        {
            return false;
        }

        // m_play is set before the play call, and the result of play is not checked, so true means
        // only that a source exists.
        m_play = true;

        Helper::getService<SoundServiceInterface>( m_serviceProvider )->play( m_sourceID );

        return true;
    }

    bool Amplifier::setPosMs( float _position )
    {
        if( m_sourceID == 0 )
        {
            return false;
        }

        return Helper::getService<SoundServiceInterface>( m_serviceProvider )->setPosMs( m_sourceID, _position );
    }

    // Returns 0 when there is no source, the same value as the start of a track.
    float Amplifier::getPosMs()
    {
        if( m_sourceID == 0 )
        {
            return 0.f;
        }

        return Helper::getService<SoundServiceInterface>( m_serviceProvider )->getPosMs( m_sourceID );
    }

    void Amplifier::onSoundPause( std::uint32_t )
    {
    }

    // Acts only while m_play is set, that is, when the stop did not come through stop or pause. It
    // advances the playlist and prepares the next track from 0. prepareSound_ calls stop, which
    // clears m_play, and play_ sets it again. If preparing fails, m_play stays cleared and
    // playback ends there.
    void Amplifier::onSoundStop( std::uint32_t )
    {
        if( m_play == false )
        {
            return;
        }

        if( m_currentPlaylist == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Amplifier::onSoundStop current play list is nullptr");

            return;
        }

        // The playlist's next decides what getTrack returns after the last track; a null track
        // falls through to the code below.
        m_currentPlaylist->next();

        const PlaylistTrack * track = m_currentPlaylist->getTrack();

        if( track != nullptr )
        {
            if( this->prepareSound_( m_currentPlaylist->getFileGroup(), track, track->codecType, 0.f ) == false )
            {
                return;
            }
        }

        // Past the end of a list that does not loop there is no track to prepare: the source of
        // the track that just ended plays again.
        if( m_sourceID != 0 )
        {
            this->play_();
        }
    }
}
