#pragma once

#include "Resources/ResourceReference/ResourceReference.h"

#include "Interface/Resource/ResourcePlaylistInterface.h"

#include <cstdint>

namespace Tavik
{
    // A playlist of music tracks in the pak's file group, with its loop and shuffle flags. Its
    // tracks are the ones whose files exist when the pak's data block is read.
    class ResourcePlaylist
        : public ResourceReference
        , public ResourcePlaylistInterface
    {
    public:
        ResourcePlaylist();
        ~ResourcePlaylist() override;

    public:
        const tessel::const_string & getFileGroup() const override;

        const TVectorPlaylistTracks & getTracks() const override;
        const PlaylistTrack * getTrack( std::uint32_t _index ) const override;

        bool getLoop() const override;
        bool getShuffle() const override;

        void releasePlaylist() override;

    public:
        void accept( ResourceVisitor * _visitor ) override;

    protected:
        bool _loader( const Ledgrin::Metadata * _metadata ) override;

    protected:
        bool m_loop;
        bool m_shuffle;

        TVectorPlaylistTracks m_tracks;
    };
}
