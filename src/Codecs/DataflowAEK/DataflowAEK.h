#pragma once

#include "Codecs/ArchiveDataflow/ArchiveDataflow.h"
#include "Codecs/MovieFramePack/MovieFramePack.h"

#include <cstdint>

namespace Tavik
{
    // "aekMovie": loads a movie frame pack file (one lz4 archive block of layer frames, time
    // remaps, shapes and polygons) into a MovieFramePack.
    class DataflowAEK
        : public ArchiveDataflow<MovieFramePack>
    {
    public:
        static const std::uint32_t magic = 0x314B4541;
        static const std::uint32_t version = 28;

    public:
        DataflowAEK();
        ~DataflowAEK() override;

    public:
        bool load( const DataInterfacePtr & _data, const InputStreamInterfacePtr & _stream ) override;

    protected:
        bool loadPayload_( MovieFramePack * _pack, const void * _payload, std::uint32_t _size ) const;
    };
}
