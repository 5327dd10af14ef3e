#pragma once

#include "Foundation/Factory/FactorablePtr.h"
#include "Foundation/tessel/intrusive_ptr.h"

#include <cstddef>
#include <vector>

namespace Tavik
{
    // One atlas image of a particle effect: its file name, zero-terminated when shorter than
    // the field. The name comes from the effect file, so readers never trust the terminator.
    struct ParticleEmitterAtlas
    {
        static constexpr std::size_t FILE_SIZE = 260;

        char file[FILE_SIZE];
    };

    typedef std::vector<ParticleEmitterAtlas> TVectorParticleEmitterAtlas;

    // A loaded particle effect: the emitters' shared data and the atlases they draw with.
    class ParticleEmitterContainerInterface
        : public FactorablePtr
    {
    public:
        virtual bool isValid() const = 0;

        // In the container's order.
        virtual const TVectorParticleEmitterAtlas & getAtlas() const = 0;
    };

    typedef tessel::intrusive_ptr<ParticleEmitterContainerInterface> ParticleEmitterContainerInterfacePtr;
}
