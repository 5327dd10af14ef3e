#pragma once

#include "Interface/Kernel/ServiceInterface.h"
#include "Interface/Particle/ParticleEmitterContainerInterface.h"

#include "Foundation/tessel/const_string.h"

namespace Tavik
{
    // The first particle system: makes emitter containers from effect files of a file group.
    class ParticleServiceInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "ParticleService" )

    public:
        // Null when the file cannot be opened or holds no usable effect.
        virtual ParticleEmitterContainerInterfacePtr createEmitterContainerFromFile( const tessel::const_string & _fileGroup, const tessel::const_string & _path ) = 0;
    };
}
