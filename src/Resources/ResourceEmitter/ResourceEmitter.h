#pragma once

#include "Resources/ResourceReference/ResourceReference.h"

#include "Foundation/Math/vec2f.h"

namespace Tavik
{
    // Names one emitter inside an emitter container resource, with its settings; the movie
    // resolves the container when it builds the emitter node. It loads nothing itself.
    class ResourceEmitter
        : public ResourceReference
    {
    public:
        ResourceEmitter();
        ~ResourceEmitter() override;

    public:
        const tessel::const_string & getContainerName() const noexcept
        {
            return m_containerName;
        }

        const tessel::const_string & getEmitterName() const noexcept
        {
            return m_emitterName;
        }

        bool getEmitterTranslateWithParticle() const noexcept
        {
            return m_emitterTranslateWithParticle;
        }

        const mt::vec2f & getEmitterPosition() const noexcept
        {
            return m_emitterPosition;
        }

    public:
        void accept( ResourceVisitor * _visitor ) override;

    protected:
        bool _loader( const Ledgrin::Metadata * _metadata ) override;

    protected:
        tessel::const_string m_containerName;
        tessel::const_string m_emitterName;

        bool m_emitterTranslateWithParticle;

        mt::vec2f m_emitterPosition;
    };
}
