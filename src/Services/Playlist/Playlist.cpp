/*
 * Keeps the play position through one playlist resource. setPlaylistResource copies the resource's
 * tracks, file group and loop flag and may shuffle the copy. next, previous, last, setTrack and
 * reset move m_trackIndex, and getTrack reads the track at that index. m_oneTrack holds play on
 * one chosen track, and getLoop then answers with the track's own loop flag.
 */
#include "Services/Playlist/Playlist.h"

#include "Interface/Resource/ResourceServiceInterface.h"

#include "Host/System/RuntimeApi.h"

#include "Kernel/Log/Logger.h"

#include <utility>

namespace Tavik
{
    Playlist::Playlist( ServiceProviderInterface * _serviceProvider )
        : m_serviceProvider( _serviceProvider )
        , m_resource( nullptr )
        , m_trackIndex( 0 )
        , m_loop( false )
        , m_oneTrack( false )
        , m_trackLoop( false )
    {
    }

    Playlist::~Playlist()
    {
        // Hands back the playlist reference held since setPlaylistResource.
        if( m_resource != nullptr )
        {
            m_resource->releasePlaylist();
            m_resource = nullptr;
        }
    }

    bool Playlist::setPlaylistResource( const tessel::const_string & _name )
    {
        ResourceServiceInterface * resourceService = Helper::getService<ResourceServiceInterface>( m_serviceProvider );

        ResourcePlaylistInterface * resource = resourceService != nullptr ? resourceService->getResourcePlaylist( _name ) : nullptr;

        if( resource == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Playlist::setPlaylistResource no found playlist with name '%s'"
                , _name.c_str()
                );

            return false;
        }

        // The old resource is released only after the new one is found, so a failed lookup leaves
        // the current playlist playing.
        if( m_resource != nullptr )
        {
            m_resource->releasePlaylist();
        }

        m_resource = resource;

        m_fileGroup = m_resource->getFileGroup();
        // A copy of the tracks, so shuffle reorders this playlist and not the resource.
        m_tracks = m_resource->getTracks();
        m_loop = m_resource->getLoop();
        m_trackIndex = 0;

        if( m_resource->getShuffle() == true )
        {
            this->shuffle();
        }

        m_trackIndex = 0;
        m_oneTrack = false;

        return true;
    }

    const PlaylistTrack * Playlist::getTrack() const
    {
        return this->getTrackByIndex( m_trackIndex );
    }

    const PlaylistTrack * Playlist::getTrackByIndex( std::uint32_t _index ) const
    {
        if( _index >= m_tracks.size() )
        {
            return nullptr;
        }

        return &m_tracks[_index];
    }

    void Playlist::setTrack( std::uint32_t _index )
    {
        // With 3 tracks, setTrack(1) holds play on index 1; setTrack(5) clears the hold and goes
        // back to index 0.
        m_oneTrack = _index < m_tracks.size();
        m_trackIndex = m_oneTrack == true ? _index : 0;
    }

    void Playlist::next()
    {
        // A held track stays current; next does not move off it.
        if( m_oneTrack == true )
        {
            return;
        }

        // With 3 tracks at index 2, the index becomes 3. Looping wraps it to 0. Otherwise it stays
        // at 3, where isEnd is true and getTrack returns null.
        ++m_trackIndex;

        if( m_trackIndex == m_tracks.size() && m_loop == true )
        {
            m_trackIndex = 0;
        }
    }

    std::uint32_t Playlist::previous()
    {
        // Going back from the first track wraps to the last, whether or not the list loops. From
        // the past-the-end index 3 of 3 tracks, this branch is skipped and the index becomes 2.
        if( m_trackIndex == 0 )
        {
            m_trackIndex = m_tracks.empty() == true ? 0 : static_cast<std::uint32_t>(m_tracks.size() - 1);
        }
        else
        {
            --m_trackIndex;
        }

        return m_trackIndex;
    }

    void Playlist::last()
    {
        m_trackIndex = m_tracks.empty() == true ? 0 : static_cast<std::uint32_t>(m_tracks.size() - 1);
    }

    void Playlist::reset()
    {
        m_trackIndex = 0;
        m_oneTrack = false;
    }

    bool Playlist::isEnd() const
    {
        return m_trackIndex == m_tracks.size() && m_loop == false;
    }

    void Playlist::setLoop( bool _loop )
    {
        m_loop = _loop;
    }

    void Playlist::setTrackLoop( bool _loop )
    {
        m_trackLoop = _loop;
    }

    bool Playlist::getLoop() const
    {
        // While a single track is held, that track's own loop flag decides, not the list's.
        return m_oneTrack == true ? m_trackLoop : m_loop;
    }

    void Playlist::shuffle()
    {
        // Each position from 1 upward swaps with a random position from 0 to itself. With 4
        // tracks, index 3 takes rand % 4, so any of 0 to 3.
        for( std::size_t index = 1; index < m_tracks.size(); ++index )
        {
            const std::size_t other = static_cast<std::size_t>(runtime_rand()) % (index + 1);

            std::swap( m_tracks[index], m_tracks[other] );
        }

        m_trackIndex = 0;
        m_oneTrack = false;
    }
}
