#pragma once

#include "Foundation/tessel/const_string.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    // One track of a playlist: its file in the playlist's file group, the codec that decodes it
    // and its volume.
    struct PlaylistTrack
    {
        tessel::const_string file;
        tessel::const_string codecType;
        float volume;
    };

    typedef std::vector<PlaylistTrack> TVectorPlaylistTracks;

    // A playlist resource as the music player sees it, through the resource service's
    // getResourcePlaylist, which takes a reference that releasePlaylist gives back.
    class ResourcePlaylistInterface
    {
    public:
        // The pak's file group, where the tracks' files are.
        virtual const tessel::const_string & getFileGroup() const = 0;

        virtual const TVectorPlaylistTracks & getTracks() const = 0;
        // Null when _index is not below the track count.
        virtual const PlaylistTrack * getTrack( std::uint32_t _index ) const = 0;

        virtual bool getLoop() const = 0;
        virtual bool getShuffle() const = 0;

        virtual void releasePlaylist() = 0;

    protected:
        ~ResourcePlaylistInterface() = default;
    };
}
