#pragma once

#include "Interface/Kernel/ServiceInterface.h"
#include "Interface/Particle/ParticleEmitterContainerInterface.h"

#include "Foundation/tessel/const_string.h"

#include <cstdint>

namespace Tavik
{
    // The first particle system: makes emitter containers from effect files of a file group,
    // through the "ParticleSystem" a plug-in registers, and keeps the frame's particle budget.
    class ParticleServiceInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "ParticleService" )

    public:
        // What the budget leaves after _count particles; nothing is taken from it.
        virtual std::uint32_t renderParticlesCount( std::uint32_t _count ) = 0;

        // Null when the file cannot be opened or holds no usable effect.
        virtual ParticleEmitterContainerInterfacePtr createEmitterContainerFromFile( const tessel::const_string & _fileGroup, const tessel::const_string & _path ) = 0;

        virtual std::uint32_t getMaxParticlesCount() const = 0;

        // A new frame: the whole budget is available again.
        virtual void update() = 0;
    };
}

SERVICE_EXTERN( ParticleService, Tavik::ParticleServiceInterface )
