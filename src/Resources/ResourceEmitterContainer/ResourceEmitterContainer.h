#pragma once

#include "Resources/ResourceReference/ResourceReference.h"

#include "Interface/Particle/ParticleEmitterContainerInterface.h"
#include "Interface/Render/RenderTextureInterface.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    // A particle effect file of the first particle system with its atlas images, which load as
    // textures from a folder of the same pak.
    class ResourceEmitterContainer
        : public ResourceReference
    {
    public:
        ResourceEmitterContainer();
        ~ResourceEmitterContainer() override;

    public:
        void setFilePath( const tessel::const_string & _filePath );
        const tessel::const_string & getFilePath() const noexcept
        {
            return m_filePath;
        }

        void setFolderPath( const tessel::const_string & _folderPath );
        const tessel::const_string & getFolderPath() const noexcept
        {
            return m_folderPath;
        }

    public:
        // Null unless compiled.
        const ParticleEmitterContainerInterfacePtr & getContainer() const noexcept
        {
            return m_container;
        }

        // _index is below getAtlasImageCount.
        const RenderTextureInterfacePtr & getAtlasImage( std::uint32_t _index ) const
        {
            return m_atlasTextures[_index];
        }

        std::uint32_t getAtlasImageCount() const noexcept
        {
            return static_cast<std::uint32_t>(m_atlasTextures.size());
        }

    public:
        // The atlas file's path in the pak: the folder, '/' and the name, within 259 characters.
        static tessel::const_string makeAtlasPath( ServiceProviderInterface * _serviceProvider, const tessel::const_string & _folder, const ParticleEmitterAtlas & _atlas );

    public:
        void accept( ResourceVisitor * _visitor ) override;

    protected:
        bool _isValid() override;
        bool _loader( const Ledgrin::Metadata * _metadata ) override;

    protected:
        bool _compile() override;
        void _release() override;

    protected:
        tessel::const_string m_filePath;
        tessel::const_string m_folderPath;

        ParticleEmitterContainerInterfacePtr m_container;

        std::vector<RenderTextureInterfacePtr> m_atlasTextures;
    };
}
