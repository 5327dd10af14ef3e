#pragma once

#include "Interface/Kernel/ServiceInterface.h"
#include "Interface/Particle/ParticleEmitterContainerInterface.h"

#include "Foundation/tessel/const_string.h"

#include <cstdint>

namespace Tavik
{
    // The second particle system, beside the first: its containers come from "ParticleSystem2"
    // and are shared by every emitter node made from them.
    class ParticleServiceInterface2
        : public ServiceInterface
    {
        SERVICE_DECLARE( "ParticleService2" )

    public:
        // Takes the "lz4" archivator that the second system is handed.
        virtual bool initialize() = 0;
        virtual void finalize() = 0;

    public:
        virtual std::uint32_t renderParticlesCount( std::uint32_t _count ) = 0;

        // Null, after the service's own message, when the file cannot be opened or the
        // particle system makes no container of it.
        virtual ParticleEmitterContainerInterfacePtr createEmitterContainerFromFile( const tessel::const_string & _fileGroup, const tessel::const_string & _path ) = 0;

        virtual std::uint32_t getMaxParticlesCount() const = 0;

        virtual void update() = 0;
    };
}

SERVICE_EXTERN( ParticleService2, Tavik::ParticleServiceInterface2 )
