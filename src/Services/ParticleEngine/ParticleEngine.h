#pragma once

#include "Services/ParticleServiceBase/ParticleServiceBase.h"

#include "Interface/Particle/ParticleServiceInterface.h"

namespace Tavik
{
    // "ParticleService": opens effect files and has the plug-in's "ParticleSystem" make emitter
    // containers of them; keeps the frame's particle budget.
    class ParticleEngine
        : public ParticleServiceBase<ParticleServiceInterface>
    {
    public:
        ParticleEngine();
        ~ParticleEngine() override;

    public:
        ParticleEmitterContainerInterfacePtr createEmitterContainerFromFile( const tessel::const_string & _fileGroup, const tessel::const_string & _path ) override;
    };
}
