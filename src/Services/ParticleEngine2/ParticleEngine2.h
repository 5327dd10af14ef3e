#pragma once

#include "Services/ParticleServiceBase/ParticleServiceBase.h"

#include "Interface/File/ArchivatorInterface.h"
#include "Interface/Particle/ParticleServiceInterface2.h"

namespace Tavik
{
    // "ParticleService2": the same front as "ParticleService" for the second particle back-end,
    // "ParticleSystem2", which it hands the engine's lz4 archivator.
    class ParticleEngine2
        : public ParticleServiceBase<ParticleServiceInterface2>
    {
    public:
        ParticleEngine2();
        ~ParticleEngine2() override;

    public:
        bool initialize() override;
        void finalize() override;

    public:
        ParticleEmitterContainerInterfacePtr createEmitterContainerFromFile( const tessel::const_string & _fileGroup, const tessel::const_string & _path ) override;

    protected:
        ArchivatorInterfacePtr m_archivator;
    };
}
