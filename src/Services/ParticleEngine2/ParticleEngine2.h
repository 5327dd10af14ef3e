#pragma once

#include "Interface/ArchivatorInterface.h"
#include "Interface/ParticleServiceInterface2.h"

#include "Foundation/ServiceProvider/ServiceBase.h"

#include <cstdint>

namespace Tavik
{
    // "ParticleService2": the same front as "ParticleService" for the second particle back-end,
    // "ParticleSystem2", which it hands the engine's lz4 archivator.
    class ParticleEngine2
        : public ServiceBase<ParticleServiceInterface2>
    {
    public:
        ParticleEngine2();
        ~ParticleEngine2() override;

    public:
        bool initialize() override;
        void finalize() override;

    public:
        std::uint32_t renderParticlesCount( std::uint32_t _count ) override;

        ParticleEmitterContainerInterfacePtr createEmitterContainerFromFile( const tessel::const_string & _fileGroup, const tessel::const_string & _path ) override;

        std::uint32_t getMaxParticlesCount() const override;

        void update() override;

    public:
        void setMaxParticlesCount( std::uint32_t _count );

    protected:
        ArchivatorInterfacePtr m_archivator;

        std::uint32_t m_maxParticles;
        std::uint32_t m_availableParticles;
    };
}
