#pragma once

#include "Resources/ResourceImage/ResourceImage.h"

#include "Interface/Particle/ParticleEmitterContainerInterface.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    // A container file of the second particle system and the image resources that serve as its
    // atlas textures, one per atlas slot, each held with one reference while compiled.
    class ResourceParticle
        : public ResourceReference
    {
    public:
        ResourceParticle();
        ~ResourceParticle() override;

    public:
        const tessel::const_string & getFilePath() const noexcept
        {
            return m_filePath;
        }

        const std::vector<tessel::const_string> & getAtlasImageNames() const noexcept
        {
            return m_atlasImageNames;
        }

    public:
        // Null unless compiled.
        const ParticleEmitterContainerInterfacePtr & getContainer() const noexcept
        {
            return m_container;
        }

        std::uint32_t getAtlasImageCount() const noexcept
        {
            return static_cast<std::uint32_t>(m_atlasImages.size());
        }

        // _index is below getAtlasImageCount; null for a slot whose image did not resolve.
        ResourceImage * getAtlasImage( std::uint32_t _index ) const
        {
            return m_atlasImages[_index];
        }

    public:
        void accept( ResourceVisitor * _visitor ) override;

    protected:
        bool _isValid() override;
        bool _loader( const Ledgrin::Metadata * _metadata ) override;
        bool _convert() override;

    protected:
        bool _compile() override;
        void _release() override;

    protected:
        tessel::const_string m_filePath;
        tessel::const_string m_converterType;

        std::vector<tessel::const_string> m_atlasImageNames;

        ParticleEmitterContainerInterfacePtr m_container;

        std::vector<ResourceImage *> m_atlasImages;
    };
}
