#pragma once

#include "Interface/ArchivatorInterface.h"
#include "Interface/DataflowInterface.h"

#include "Foundation/Factory/Factory.h"

#include <cstdint>

namespace Tavik
{
    // "mdzModel": loads a model pack file (one lz4 archive block of frames) into a Model3DPack.
    class DataflowMDL
        : public DataflowInterface
    {
    public:
        static const std::uint32_t magic = 0x314C444D;
        static const std::uint32_t version = 1;

    public:
        DataflowMDL();
        ~DataflowMDL() override;

    public:
        void setServiceProvider( ServiceProviderInterface * _serviceProvider ) override;
        ServiceProviderInterface * getServiceProvider() const override;

    public:
        bool initialize() override;

    public:
        DataInterfacePtr create() override;
        bool load( const DataInterfacePtr & _data, const InputStreamInterfacePtr & _stream ) override;

    protected:
        bool loadPayload_( class Model3DPack * _pack, const std::uint8_t * _payload, std::uint32_t _size ) const;

    protected:
        ServiceProviderInterface * m_serviceProvider;
        ArchivatorInterfacePtr m_archivator;
        FactoryPtr m_poolModel3DPack;
    };
}
