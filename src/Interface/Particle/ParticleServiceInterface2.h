#pragma once

#include "Interface/Kernel/ServiceInterface.h"
#include "Interface/Particle/ParticleEmitterContainerInterface.h"

#include "Foundation/tessel/const_string.h"

namespace Tavik
{
    // The second particle system, beside the first: its containers are shared by every emitter
    // node made from them.
    class ParticleServiceInterface2
        : public ServiceInterface
    {
        SERVICE_DECLARE( "ParticleService2" )

    public:
        // Null, after the service's own message, when the file cannot be opened or the
        // particle system makes no container of it.
        virtual ParticleEmitterContainerInterfacePtr createEmitterContainerFromFile( const tessel::const_string & _fileGroup, const tessel::const_string & _path ) = 0;
    };
}
