#pragma once

#include "Scene/Node/Node.h"

#include "Interface/Render/RenderMaterialInterface.h"
#include "Interface/Render/RenderVertex2D.h"

#include "Foundation/tessel/stl_allocator.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    class ResourceImage;

    // A large picture cut into a grid of equal image tiles, row after row. A tile takes its
    // image and its material only when it first comes into the camera's view, and keeps them
    // for as many renders out of view as it was in view. Each tile in view is one quad.
    class Landscape2D
        : public Node
    {
    public:
        typedef std::vector<ResourceImage *, tessel::stl_allocator<ResourceImage *>> TVectorImages;

        // One tile: its image, its place in the grid, its rectangle in local and world space
        // (min x, min y, max x, max y) and its visibility count.
        struct Tile
        {
            ResourceImage * image;
            RenderMaterialInterfacePtr material;
            std::uint32_t column;
            std::uint32_t row;
            mt::vec4f localBox;
            mt::vec4f worldBox;
            std::uint32_t visibleCount;
            // The tile holds its one reference on the image.
            bool referenced;
        };

        typedef std::vector<Tile, tessel::stl_allocator<Tile>> TVectorTiles;

    public:
        Landscape2D();
        ~Landscape2D() override;

    public:
        // The images row after row, _countX to a row, each tile _width by _height. Replaces the
        // tiles of an earlier call, then recompiles a compiled node.
        void setBackParts( const TVectorImages & _images, std::uint32_t _countX, std::uint32_t _countY, float _width, float _height );

        const TVectorTiles & getTiles() const
        {
            return m_tiles;
        }

    protected:
        bool _compile() override;
        void _release() override;

        void _render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera ) override;

    protected:
        // Takes the image and the material of a tile entering the view; false, after a log
        // line, when either cannot be had (the tile then tries again at the next render).
        bool loadTile_( Tile & _tile );
        void unloadTile_( Tile & _tile );
        void fillVertices_( const Tile & _tile, RenderVertex2D * _vertices ) const;

    protected:
        TVectorImages m_images;

        std::uint32_t m_countX;
        std::uint32_t m_countY;

        float m_width;
        float m_height;

        TVectorTiles m_tiles;

        typedef std::vector<RenderVertex2D, tessel::stl_allocator<RenderVertex2D>> TVectorVertices;
        TVectorVertices m_vertices;
    };
}
