#pragma once

#include "Interface/ArchivatorInterface.h"
#include "Interface/DataflowInterface.h"

#include "Foundation/Factory/Factory.h"

#include <cstdint>

namespace Tavik
{
    class MovieFramePack;

    // "aekMovie": loads a movie frame pack file (one lz4 archive block of layer frames, time
    // remaps, shapes and polygons) into a MovieFramePack.
    class DataflowAEK
        : public DataflowInterface
    {
    public:
        static const std::uint32_t magic = 0x314B4541;
        static const std::uint32_t version = 28;

    public:
        DataflowAEK();
        ~DataflowAEK() override;

    public:
        void setServiceProvider( ServiceProviderInterface * _serviceProvider ) override;
        ServiceProviderInterface * getServiceProvider() const override;

    public:
        bool initialize() override;

    public:
        DataInterfacePtr create() override;
        bool load( const DataInterfacePtr & _data, const InputStreamInterfacePtr & _stream ) override;

    protected:
        bool loadPayload_( MovieFramePack * _pack, const void * _payload, std::uint32_t _size ) const;

    protected:
        ServiceProviderInterface * m_serviceProvider;
        ArchivatorInterfacePtr m_archivator;
        FactoryPtr m_poolMovieFramePack;
    };
}
