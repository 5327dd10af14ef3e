#pragma once

#include "Interface/File/ArchivatorInterface.h"
#include "Interface/File/InputStreamInterface.h"
#include "Interface/Particle/ParticleEmitterContainerInterface.h"
#include "Interface/Kernel/ServiceInterface.h"

namespace Tavik
{
    // A second particle back-end: it builds a container of one effect from an effect file's
    // stream, unpacking it with the archivator it is given. Nothing registers one yet; the
    // second particle service looks it up by this name.
    class ParticleSystemInterface2
        : public ServiceInterface
    {
        SERVICE_DECLARE( "ParticleSystem2" )

    public:
        virtual ParticleEmitterContainerInterfacePtr createParticleEmitterContainer( const InputStreamInterfacePtr & _stream, const ArchivatorInterfacePtr & _archivator ) = 0;
    };
}
