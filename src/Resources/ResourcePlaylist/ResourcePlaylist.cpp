/*
 * Reads a playlist record: the loop and shuffle flags first, then every Track entry of every
 * Tracks block, in order. An entry whose file the file service cannot find in the resource's
 * category is logged and dropped, so track indices count only the kept entries. Each kept track
 * starts at volume 1, with the record's codec or, when the record names none, one looked up from
 * the file name. The getters hand out the list exactly as the loader built it.
 */
#include "Resources/ResourcePlaylist/ResourcePlaylist.h"

#include "Resources/Vellum/Meta_DataBlock.h"

#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/File/FileServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    // Looping on and shuffling off stay in force for a record that lacks those fields, since the
    // loader only overwrites them when present.
    ResourcePlaylist::ResourcePlaylist()
        : m_loop( true )
        , m_shuffle( false )
    {
    }

    ResourcePlaylist::~ResourcePlaylist()
    {
    }

    const tessel::const_string & ResourcePlaylist::getFileGroup() const
    {
        // The file group is the resource's category, the same one the loader checked track files
        // against.
        return m_category;
    }

    const TVectorPlaylistTracks & ResourcePlaylist::getTracks() const
    {
        return m_tracks;
    }

    const PlaylistTrack * ResourcePlaylist::getTrack( std::uint32_t _index ) const
    {
        // Out of range gives null instead of touching the vector: with 3 kept tracks, index 3
        // returns null.
        if( _index >= m_tracks.size() )
        {
            return nullptr;
        }

        return &m_tracks[_index];
    }

    bool ResourcePlaylist::getLoop() const
    {
        return m_loop;
    }

    bool ResourcePlaylist::getShuffle() const
    {
        return m_shuffle;
    }

    void ResourcePlaylist::releasePlaylist()
    {
        this->decrementReference();
    }

    void ResourcePlaylist::accept( ResourceVisitor * _visitor )
    {
        _visitor->visitPlaylist( this );
    }

    bool ResourcePlaylist::_loader( const Ledgrin::Metadata * _metadata )
    {
        // The cast is unchecked; the caller must pass this resource type's record.
        const auto * metadata = static_cast<const Vellum::Meta_DataBlock::Meta_ResourcePlaylist *>(_metadata);

        if( metadata->has_Loop() == true )
        {
            m_loop = metadata->get_Loop();
        }

        if( metadata->has_Shuffle() == true )
        {
            m_shuffle = metadata->get_Shuffle();
        }

        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );
        CodecServiceInterface * codecService = Helper::getService<CodecServiceInterface>( m_serviceProvider );

        for( const Vellum::Meta_DataBlock::Meta_ResourcePlaylist::Meta_Tracks & tracks : metadata->get_Includes_Tracks() )
        {
            for( const Vellum::Meta_DataBlock::Meta_ResourcePlaylist::Meta_Tracks::Meta_Track & meta : tracks.get_Includes_Track() )
            {
                const tessel::const_string & file = meta.get_Path();

                // With no file service every track counts as missing, so the list ends up empty,
                // yet loading still succeeds.
                if( fileService == nullptr || fileService->existFile( m_category, file, nullptr ) == false )
                {
                    LOGGER_ERROR( m_serviceProvider )("ResourcePlaylist::loaderTrack_: '%s' sound '%s' not exist"
                        , this->getName().c_str()
                        , file.c_str()
                        );

                    continue;
                }

                PlaylistTrack track;
                track.file = file;
                track.volume = 1.f;

                // With neither a codec in the record nor a codec service, codecType keeps the
                // value a default PlaylistTrack has.
                if( meta.has_Codec() == true )
                {
                    track.codecType = meta.get_Codec();
                }
                else if( codecService != nullptr )
                {
                    track.codecType = codecService->findCodecType( file );
                }

                m_tracks.emplace_back( track );
            }
        }

        // True even when every track was dropped: a playlist with no tracks still loads.
        return true;
    }
}
