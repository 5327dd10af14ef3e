#pragma once

#include "Interface/Particle/ParticleSystemInterface.h"

#include "Host/Magic/Magic.h"

#include "Foundation/Factory/Factory.h"
#include "Kernel/ServiceProvider/ServiceBase.h"

#include <cstdint>

namespace Tavik
{
    class AstralaxEmitterContainer;

    // The particle system of the plug-in, registered as "ParticleSystem": it makes emitter
    // containers and fills them from effect files through the particle library.
    class AstralaxParticleSystem
        : public ServiceBase<ParticleSystemInterface>
    {
    public:
        // More instances than a name may ask to have loaded in advance: no effect needs them,
        // and each one costs a whole emitter.
        static constexpr std::uint32_t MAX_PRELOADED_INSTANCES = 1024;

    public:
        AstralaxParticleSystem();
        ~AstralaxParticleSystem() override;

    public:
        bool initialize() override;
        void finalize() override;

    public:
        ParticleEmitterContainerInterfacePtr createParticleEmitterContainer() override;
        bool loadParticleEmitterContainerFromMemory( const ParticleEmitterContainerInterfacePtr & _container, const InputStreamInterfacePtr & _stream ) override;

    protected:
        bool loadContainer_( AstralaxEmitterContainer * _container, const char * _bytes, std::uint32_t _size );
        bool loadEmittersFolder( const char * _path, HM_FILE _file, AstralaxEmitterContainer * _container );
        bool loadEmitters_( HM_FILE _file, AstralaxEmitterContainer * _container );
        bool loadEmitter( const char * _name, HM_FILE _file, AstralaxEmitterContainer * _container );
        bool loadAtlases_( HM_FILE _file, AstralaxEmitterContainer * _container );

    protected:
        FactoryPtr m_containerPool;
    };
}

SERVICE_EXTERN( ParticleSystem, Tavik::ParticleSystemInterface )
