#pragma once

#include "Interface/Particle/ParticleEmitterInterface.h"

#include "Foundation/Factory/FactorablePtr.h"
#include "Foundation/tessel/const_string.h"
#include "Foundation/tessel/intrusive_ptr.h"

#include <cstddef>
#include <vector>

namespace Tavik
{
    class ServiceProviderInterface;

    // One atlas image of a particle effect: its file name, zero-terminated when shorter than
    // the field. The name comes from the effect file, so readers never trust the terminator.
    struct ParticleEmitterAtlas
    {
        static constexpr std::size_t FILE_SIZE = 260;

        char file[FILE_SIZE];
    };

    typedef std::vector<ParticleEmitterAtlas> TVectorParticleEmitterAtlas;

    // Hears a container's emitters by name, then its atlases, in the container's order.
    class ParticleEmitterContainerVisitor
    {
    public:
        virtual ~ParticleEmitterContainerVisitor() = default;

    public:
        virtual void visitEmitterName( const char * _name ) = 0;
        virtual void visitAtlas( const ParticleEmitterAtlas & _atlas ) = 0;
    };

    // A loaded particle effect: the emitters' shared data and the atlases they draw with. The
    // particle plug-in implements it; the program holds containers by reference count and
    // releases them all before the plug-in goes.
    class ParticleEmitterContainerInterface
        : public FactorablePtr
    {
    public:
        virtual void setServiceProvider( ServiceProviderInterface * _serviceProvider ) = 0;
        virtual ServiceProviderInterface * getServiceProvider() const = 0;

        virtual bool initialize() = 0;

        virtual bool isValid() const = 0;

        // In the container's order.
        virtual const TVectorParticleEmitterAtlas & getAtlas() const = 0;

        virtual void visitContainer( ParticleEmitterContainerVisitor * _visitor ) = 0;

        // A new emitter of that name; null when the container has none of it to give.
        virtual ParticleEmitterInterfacePtr createEmitter( const tessel::const_string & _name ) = 0;

        // The one emitter of a container that holds a single effect (the second particle
        // system's); null from a container of named emitters.
        virtual ParticleEmitterInterfacePtr createSingleEmitter() = 0;
    };

    typedef tessel::intrusive_ptr<ParticleEmitterContainerInterface> ParticleEmitterContainerInterfacePtr;
}
