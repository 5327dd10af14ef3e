#pragma once

#include "Interface/Render/GraveyardInterface.h"

#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Foundation/tessel/stl_allocator.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    // Keeps the images of released file textures for 1000 ms of application ticks, by file
    // group and name, so that a texture needed again soon comes back without decoding.
    class Graveyard
        : public ServiceBase<GraveyardInterface>
    {
    public:
        Graveyard();
        ~Graveyard() override;

    public:
        bool initialize() override;
        void finalize() override;

    public:
        void update( float _timing ) override;

    public:
        void buryTexture( const tessel::const_string & _fileGroup, const tessel::const_string & _name, RenderTextureInterface * _texture ) override;
        RenderTextureInterfacePtr resurrectTexture( const tessel::const_string & _fileGroup, const tessel::const_string & _name ) override;

    protected:
        struct Grave
        {
            RenderImageInterfacePtr image;
            std::uint32_t mipmaps = 0;
            std::uint32_t width = 0;
            std::uint32_t height = 0;
            std::uint32_t channels = 0;
            float timing = 0.f;
        };

        struct GraveName
        {
            tessel::const_string fileGroup;
            tessel::const_string name;
            std::uint32_t index;
        };

        typedef std::vector<GraveName, tessel::stl_allocator<GraveName>> TVectorNames;

        TVectorNames::iterator findName_( const tessel::const_string & _fileGroup, const tessel::const_string & _name );
        void emptyGrave_( std::uint32_t _index );

    protected:
        TVectorNames m_names;

        typedef std::vector<Grave, tessel::stl_allocator<Grave>> TVectorGraves;
        TVectorGraves m_graves;

        typedef std::vector<std::uint32_t, tessel::stl_allocator<std::uint32_t>> TVectorIndices;
        TVectorIndices m_freeGraves;

        // After finalize nothing is buried any more: the render services may still release
        // textures on their way out, and the graveyard no longer keeps any.
        bool m_closed = false;
    };
}
