#pragma once

#include "Interface/File/InputStreamInterface.h"
#include "Interface/Particle/ParticleEmitterContainerInterface.h"
#include "Interface/Kernel/ServiceInterface.h"

namespace Tavik
{
    // The particle system a plug-in registers: it makes empty emitter containers and fills one
    // from the bytes of an effect file.
    class ParticleSystemInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "ParticleSystem" )

    public:
        virtual bool initialize() = 0;
        virtual void finalize() = 0;

    public:
        virtual ParticleEmitterContainerInterfacePtr createParticleEmitterContainer() = 0;

        // _container is one this system made.
        virtual bool loadParticleEmitterContainerFromMemory( const ParticleEmitterContainerInterfacePtr & _container, const InputStreamInterfacePtr & _stream ) = 0;
    };
}
