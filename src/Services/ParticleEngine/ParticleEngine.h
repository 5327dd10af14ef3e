#pragma once

#include "Interface/ParticleServiceInterface.h"

#include "Foundation/ServiceProvider/ServiceBase.h"

#include <cstdint>

namespace Tavik
{
    // "ParticleService": opens effect files and has the plug-in's "ParticleSystem" make emitter
    // containers of them; keeps the frame's particle budget.
    class ParticleEngine
        : public ServiceBase<ParticleServiceInterface>
    {
    public:
        ParticleEngine();
        ~ParticleEngine() override;

    public:
        std::uint32_t renderParticlesCount( std::uint32_t _count ) override;

        ParticleEmitterContainerInterfacePtr createEmitterContainerFromFile( const tessel::const_string & _fileGroup, const tessel::const_string & _path ) override;

        std::uint32_t getMaxParticlesCount() const override;

        void update() override;

    public:
        void setMaxParticlesCount( std::uint32_t _count );

    protected:
        std::uint32_t m_maxParticles;
        std::uint32_t m_availableParticles;
    };
}
