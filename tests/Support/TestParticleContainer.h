#pragma once

#include "Interface/Particle/ParticleEmitterContainerInterface.h"

namespace Tavik
{
    // An emitter container of the tests: valid, with the atlases a test puts in, and no emitter
    // to give. Tests override the answers they watch.
    class TestParticleContainer
        : public ParticleEmitterContainerInterface
    {
    public:
        void setServiceProvider( ServiceProviderInterface * ) override
        {
        }

        ServiceProviderInterface * getServiceProvider() const override
        {
            return nullptr;
        }

        bool initialize() override
        {
            return true;
        }

        bool isValid() const override
        {
            return true;
        }

        const TVectorParticleEmitterAtlas & getAtlas() const override
        {
            return atlases;
        }

        void visitContainer( ParticleEmitterContainerVisitor * ) override
        {
        }

        ParticleEmitterInterfacePtr createEmitter( const tessel::const_string & ) override
        {
            return nullptr;
        }

        ParticleEmitterInterfacePtr createSingleEmitter() override
        {
            return nullptr;
        }

    public:
        TVectorParticleEmitterAtlas atlases;
    };
}
