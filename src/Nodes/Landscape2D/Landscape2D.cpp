/*
 * Draws a tiled background whose tiles load on demand. setBackParts lays the images out on a grid
 * and recompiles, and compile only checks that the images and grid counts are set. Each render
 * puts every tile's rectangle into world space and compares it with the camera's view. It loads
 * the tiles that come into view and unloads the tiles whose visibility count runs out. It then
 * queues one quad for each tile that still has a count and a material.
 */
#include "Nodes/Landscape2D/Landscape2D.h"

#include "Resources/ResourceImage/ResourceImage.h"

#include "Interface/Render/RenderCameraInterface.h"
#include "Interface/Render/RenderMaterialServiceInterface.h"
#include "Interface/Render/RenderServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <algorithm>

namespace Tavik
{
    namespace
    {
        // The triangle list quads are drawn with.
        constexpr std::uint32_t s_primitiveTriangleList = 3;
        // Each vertex gets this colour, with all channels full.
        constexpr std::uint32_t s_colorWhite = 0xFFFFFFFF;
    }

    // Zero counts make compile fail until setBackParts supplies a grid.
    Landscape2D::Landscape2D()
        : m_countX( 0 )
        , m_countY( 0 )
        , m_width( 0.f )
        , m_height( 0.f )
    {
    }

    Landscape2D::~Landscape2D()
    {
    }

    void Landscape2D::setBackParts( const TVectorImages & _images, std::uint32_t _countX, std::uint32_t _countY, float _width, float _height )
    {
        m_width = _width;
        m_countX = _countX;
        m_height = _height;
        m_countY = _countY;

        m_images = _images;

        // Four vertices per image are enough for every tile to be drawn in one frame.
        m_vertices.resize( m_images.size() * 4, RenderVertex2D{mt::vec3f( 0.f, 0.f, 0.f ), 0, mt::vec2f( 0.f, 0.f ), mt::vec2f( 0.f, 0.f )} );

        // The tiles of an earlier call give back what they took.
        for( Tile & tile : m_tiles )
        {
            this->unloadTile_( tile );
        }

        m_tiles.clear();
        m_tiles.reserve( m_images.size() );

        std::uint32_t column = 0;
        std::uint32_t row = 0;

        for( ResourceImage * image : m_images )
        {
            // The tile is still made, so the grid positions of later images stay right; render
            // skips it.
            if( image == nullptr )
            {
                LOGGER_ERROR( m_serviceProvider )("Landscape2D::setBackParts '%s' image of tile %d:%d is null"
                    , m_name.c_str()
                    , column
                    , row
                    );
            }

            float x0 = static_cast<float>(column) * m_width;
            float y0 = static_cast<float>(row) * m_height;
            float x1 = x0 + m_width;
            float y1 = y0 + m_height;

            Tile tile;
            tile.image = image;
            tile.column = column;
            tile.row = row;
            // Min and max keep the box ordered even for a negative width or height.
            tile.localBox = mt::vec4f( std::min( x0, x1 ), std::min( y0, y1 ), std::max( x0, x1 ), std::max( y0, y1 ) );
            tile.worldBox = mt::vec4f( 0.f, 0.f, 0.f, 0.f );
            tile.visibleCount = 0;
            tile.referenced = false;

            m_tiles.push_back( tile );

            ++column;

            // Image index i lands at column i % countX and row i / countX: with _countX 3, the
            // fifth image (index 4) is column 1, row 1.
            if( column == m_countX )
            {
                column = 0;
                ++row;
            }
        }

        this->recompile();
    }

    bool Landscape2D::_compile()
    {
        // Nothing is loaded here; tiles take their images in _render.
        if( m_images.empty() == true )
        {
            LOGGER_ERROR( m_serviceProvider )("Landscape2D::compileResources_ '%s' images is empty"
                , m_name.c_str()
                );

            return false;
        }

        if( m_countX == 0 || m_countY == 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("Landscape2D::compileResources_ '%s' count X|Y not setup %d:%d"
                , m_name.c_str()
                , m_countX
                , m_countY
                );

            return false;
        }

        return true;
    }

    void Landscape2D::_release()
    {
        // Everything the tiles took goes back; the tiles stay, so that the next compile draws
        // them again.
        for( Tile & tile : m_tiles )
        {
            this->unloadTile_( tile );

            // Reset to 0, so the first render after the next compile loads the tile again.
            tile.visibleCount = 0;
        }
    }

    bool Landscape2D::loadTile_( Tile & _tile )
    {
        // The flag limits the tile to one reference. If only the material failed before, the
        // reference stays held and a retry asks for the material alone.
        if( _tile.referenced == false )
        {
            if( _tile.image->incrementReference() == false )
            {
                LOGGER_ERROR( m_serviceProvider )("Landscape2D::_render '%s' image resource %s not compile"
                    , m_name.c_str()
                    , _tile.image->getName().c_str()
                    );

                return false;
            }

            _tile.referenced = true;
        }

        RenderMaterialServiceInterface * materialService = Helper::getService<RenderMaterialServiceInterface>( m_serviceProvider );

        // Without the material service no material is fetched, and the load fails below.
        if( materialService != nullptr )
        {
            const RenderTextureInterfacePtr & texture = _tile.image->getTexture();

            _tile.material = materialService->getMaterial( Helper::stringizeString( m_serviceProvider, "SolidSprite" ), false, false, s_primitiveTriangleList, 1, &texture );
        }

        if( _tile.material == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Landscape2D::_render '%s' invalid get material"
                , m_name.c_str()
                );

            return false;
        }

        return true;
    }

    void Landscape2D::unloadTile_( Tile & _tile )
    {
        // The material is always dropped, but the image reference only when it is held, so a
        // second call does nothing more.
        _tile.material = nullptr;

        if( _tile.referenced == true )
        {
            _tile.referenced = false;

            _tile.image->decrementReference();
        }
    }

    void Landscape2D::fillVertices_( const Tile & _tile, RenderVertex2D * _vertices ) const
    {
        const mt::mat4f & wm = this->getWorldMatrix();

        // Column 2, row 1 of 256 by 256 tiles gives x from 512 to 768 and y from 256 to 512.
        float x0 = static_cast<float>(_tile.column) * m_width;
        float y0 = static_cast<float>(_tile.row) * m_height;
        float x1 = x0 + m_width;
        float y1 = y0 + m_height;

        const mt::vec4f & uv = _tile.image->getUVImage();

        const mt::vec3f corners[4] = {
            mt::vec3f( x0, y0, 0.f ), mt::vec3f( x1, y0, 0.f ), mt::vec3f( x1, y1, 0.f ), mt::vec3f( x0, y1, 0.f )
        };

        // Each corner gets the matching corner of the image's UV rectangle, going round from
        // (uv.x, uv.y).
        const mt::vec2f uvs[4] = {
            mt::vec2f( uv.x, uv.y ), mt::vec2f( uv.z, uv.y ), mt::vec2f( uv.z, uv.w ), mt::vec2f( uv.x, uv.w )
        };

        for( std::uint32_t index = 0; index != 4; ++index )
        {
            RenderVertex2D & vertex = _vertices[index];

            mt::mul_v3_m4( vertex.position, corners[index], wm );
            vertex.color = s_colorWhite;
            vertex.uv = uvs[index];
            vertex.uv2 = mt::vec2f( 0.f, 0.f );
        }
    }

    void Landscape2D::_render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera )
    {
        if( m_tiles.empty() == true || _camera == nullptr )
        {
            return;
        }

        const mt::mat4f & wm = this->getWorldMatrix();

        const Viewport & view = _camera->getCameraRenderportWorld();

        for( Tile & tile : m_tiles )
        {
            mt::vec2f minimum;
            // Two corners of the local box, each put through the world matrix, give the world box
            // that the view test reads.
            mt::mul_v2_m4( minimum, mt::vec2f( tile.localBox.x, tile.localBox.y ), wm );

            mt::vec2f maximum;
            mt::mul_v2_m4( maximum, mt::vec2f( tile.localBox.z, tile.localBox.w ), wm );

            tile.worldBox = mt::vec4f( minimum.x, minimum.y, maximum.x, maximum.y );
        }

        for( Tile & tile : m_tiles )
        {
            if( tile.image == nullptr )
            {
                continue;
            }

            const mt::vec4f & box = tile.worldBox;

            // Being apart on any axis means outside; a box that touches the view edge counts as in
            // view.
            bool outside = view.begin.x > box.z || box.x > view.end.x || view.begin.y > box.w || box.y > view.end.y;

            if( outside == true )
            {
                // A tile seen for 3 renders has count 3 and unloads on its 3rd render out of view.
                if( tile.visibleCount > 0 )
                {
                    --tile.visibleCount;
                }

                // Out of view for as long as it was in view, or never loaded in full.
                if( tile.visibleCount == 0 )
                {
                    this->unloadTile_( tile );
                }

                continue;
            }

            // A tile that could not load stays at 0, so that the next render tries again.
            if( tile.visibleCount == 0 && this->loadTile_( tile ) == false )
            {
                // A failed load ends this render before anything is queued.
                return;
            }

            ++tile.visibleCount;
        }

        RenderServiceInterface * renderService = Helper::getService<RenderServiceInterface>( m_serviceProvider );

        if( renderService == nullptr )
        {
            return;
        }

        RenderVertex2D * vertices = m_vertices.data();

        for( const Tile & tile : m_tiles )
        {
            // Tiles out of view that still have a count left are queued as well; only a zero count
            // or a missing material skips a tile.
            if( tile.visibleCount == 0 || tile.material == nullptr )
            {
                continue;
            }

            this->fillVertices_( tile, vertices );

            renderService->addRenderQuad( _viewport, _camera, tile.material, vertices, 4, nullptr );

            // Each drawn tile uses the next four vertices, and sizing m_vertices at four per image
            // keeps this in range.
            vertices += 4;
        }
    }
}
