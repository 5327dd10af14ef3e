#pragma once

#include "Codecs/ArchiveDataflow/ArchiveDataflow.h"
#include "Codecs/Model3DPack/Model3DPack.h"

#include <cstdint>

namespace Tavik
{
    // "mdzModel": loads a model pack file (one lz4 archive block of frames) into a Model3DPack.
    class DataflowMDL
        : public ArchiveDataflow<Model3DPack>
    {
    public:
        static const std::uint32_t magic = 0x314C444D;
        static const std::uint32_t version = 1;

    public:
        DataflowMDL();
        ~DataflowMDL() override;

    public:
        bool load( const DataInterfacePtr & _data, const InputStreamInterfacePtr & _stream ) override;

    protected:
        bool loadPayload_( Model3DPack * _pack, const std::uint8_t * _payload, std::uint32_t _size ) const;
    };
}
