#pragma once

#include "Interface/Resource/ResourcePlaylistInterface.h"

#include "Foundation/tessel/const_string.h"

#include <cstdint>

namespace Tavik
{
    class ServiceProviderInterface;

    // The music player's play state of one playlist: its tracks in play order, the current
    // index and how it moves on. It holds a reference on its playlist resource.
    class Playlist
    {
    public:
        explicit Playlist( ServiceProviderInterface * _serviceProvider );
        ~Playlist();

        Playlist( const Playlist & ) = delete;
        Playlist & operator = ( const Playlist & ) = delete;

    public:
        bool setPlaylistResource( const tessel::const_string & _name );

    public:
        // Null when the index has run past the tracks.
        const PlaylistTrack * getTrack() const;
        const PlaylistTrack * getTrackByIndex( std::uint32_t _index ) const;

        // An index below the count holds the playlist on that track; any other starts the list.
        void setTrack( std::uint32_t _index );

        void next();
        std::uint32_t previous();
        void last();
        void reset();

        bool isEnd() const;

        void setLoop( bool _loop );
        void setTrackLoop( bool _loop );
        bool getLoop() const;

        std::uint32_t getCurrentTrackIndex() const
        {
            return m_trackIndex;
        }

        std::uint32_t getNumTracks() const
        {
            return static_cast<std::uint32_t>(m_tracks.size());
        }

        const tessel::const_string & getFileGroup() const
        {
            return m_fileGroup;
        }

        // The tracks in a new order from the run time's random numbers, one for each track
        // after the first; back to the first track.
        void shuffle();

    protected:
        ServiceProviderInterface * m_serviceProvider;
        ResourcePlaylistInterface * m_resource;

        TVectorPlaylistTracks m_tracks;

        std::uint32_t m_trackIndex;

        bool m_loop;
        bool m_oneTrack;
        bool m_trackLoop;

        tessel::const_string m_fileGroup;
    };
}
