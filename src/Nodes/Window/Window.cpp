/*
 * Builds and draws a nine-part window frame: a client-area background plus four corners and four
 * edges, each taken from an image of a held window resource. Compiling takes a reference on the
 * resource and, for each part that has an image, stores its size and textures and picks a material
 * with wrap flags. Vertex rebuilds place each part's rectangle from the client size, the part
 * sizes and the resource's offsets, then transform them into world space. Rendering sends one quad
 * per part that has a material, four vertices at a time. The client size can be set directly or
 * snapped to whole background tiles.
 */
#include "Nodes/Window/Window.h"

#include "Nodes/HeldResource/HeldResource.h"
#include "Nodes/MeshHelper/MeshHelper.h"
#include "Resources/ResourceWindow/ResourceWindow.h"

#include "Interface/Render/EPrimitiveType.h"
#include "Interface/Render/RenderMaterialServiceInterface.h"
#include "Interface/Render/RenderServiceInterface.h"

#include "Foundation/ColourValue.h"
#include "Kernel/Consts/Consts.h"
#include "Kernel/Log/Logger.h"

#include <cmath>

namespace Tavik
{
    namespace
    {
        // Per-part wrap flags for the material: U wraps for parts 0, 2 and 6 and V for parts 0, 4
        // and 8. These are the parts whose rectangles span the client width or height, so their
        // UVs go past 1 and must tile.
        const bool s_wrapU[Window::PART_COUNT] = {true, false, true, false, false, false, true, false, false};
        const bool s_wrapV[Window::PART_COUNT] = {true, false, false, false, true, false, false, false, true};

        // How many times a part's image fits along an axis; a part of no size repeats nothing.
        float s_repeat( float _length, float _size )
        {
            // A zero size would divide by zero; returning 1 maps the image once.
            if( _size == 0.f )
            {
                return 1.f;
            }

            // For example, length 300 and size 64 give 4.6875 repeats.
            return _length / _size;
        }
    }

    Window::Window()
        : m_resourceWindow( nullptr )
        , m_resourceWindowHeld( false )
        , m_clientSize( 100.f, 100.f )
    {
    }

    Window::~Window()
    {
    }

    void Window::setResourceWindow( ResourceWindow * _resourceWindow )
    {
        // The node is recompiled only when the exchange helper reports true, so that materials and
        // sizes follow the new resource.
        if( Helper::exchangeHeldResource( m_resourceWindow, m_resourceWindowHeld, _resourceWindow ) == false )
        {
            return;
        }

        this->recompile();
    }

    void Window::setClientSize( const mt::vec2f & _clientSize )
    {
        m_clientSize = _clientSize;

        // Vertices are built in world space from the client size, so both they and the bounding
        // box must be rebuilt.
        this->invalidateVertices();
        this->invalidateBoundingBox();
    }

    void Window::setClientSizeClip( const mt::vec2f & _size )
    {
        // Part textures are only filled by _compile, so a null texture also means the node is not
        // compiled or the resource has no background.
        if( m_parts[ResourceWindow_Background].textures[0] == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Window::setClientSizeClip: '%s' background not exist"
                , m_name.c_str()
                );

            return;
        }

        const mt::vec2f & background = m_parts[ResourceWindow_Background].size;

        // Rounds up to whole tiles. With a background 64 wide, 130 gives ceil(2.03) = 3, so 192. A
        // width of 0.001 or less keeps the size asked for.
        float x = background.x > 0.001f ? background.x * std::ceil( _size.x / background.x ) : _size.x;
        float y = background.y > 0.001f ? background.y * std::ceil( _size.y / background.y ) : _size.y;

        this->setClientSize( mt::vec2f( x, y ) );
    }

    void Window::setClientSizeInTiles( const mt::vec2f & _count )
    {
        if( this->isCompile() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Window::setClientSizeInTiles: '%s' not compiled."
                , m_name.c_str()
                );

            return;
        }

        if( m_parts[ResourceWindow_Background].textures[0] == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Window::setClientSizeInTiles: '%s' background not exist"
                , m_name.c_str()
                );

            return;
        }

        const mt::vec2f & background = m_parts[ResourceWindow_Background].size;

        // Counts are cut toward zero, so 2.7 tiles of 64 give 128; a negative count gives a
        // negative size.
        this->setClientSize( mt::vec2f( std::trunc( _count.x ) * background.x, std::trunc( _count.y ) * background.y ) );
    }

    mt::vec2f Window::getWindowSize() const
    {
        if( this->isCompile() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Window::getWindowSize: '%s' not compiled"
                , m_name.c_str()
                );

            return mt::vec2f( 0.f, 0.f );
        }

        const mt::vec2f & leftTop = m_parts[ResourceWindow_LeftTop].size;
        const mt::vec2f & rightBottom = m_parts[ResourceWindow_RightBottom].size;

        // Only part sizes are added; the offsets that shift the corners are not counted here.
        return mt::vec2f( m_clientSize.x + leftTop.x + rightBottom.x, m_clientSize.y + leftTop.y + rightBottom.y );
    }

    mt::vec2f Window::getTileSize( std::int32_t _index ) const
    {
        if( _index < 0 || _index >= static_cast<std::int32_t>(PART_COUNT) )
        {
            LOGGER_ERROR( m_serviceProvider )("Window::getTileSize: %s invalid tile argument '%d'"
                , m_name.c_str()
                , _index
                );

            return mt::vec2f( 0.f, 0.f );
        }

        return m_parts[_index].size;
    }

    void Window::_invalidateColor()
    {
        Node::_invalidateColor();

        // The total colour is baked into every vertex, so a colour change needs a vertex rebuild.
        this->invalidateVertices();
    }

    void Window::_invalidateWorldMatrix()
    {
        this->invalidateVertices();
        this->invalidateBoundingBox();
    }

    void Window::_updateBoundingBox( mt::box2f & _boundingBox )
    {
        const RenderVertex2D * vertices = this->getVertices();

        // Only the first four vertices are passed, those of part 0, the client rectangle.
        Helper::meshBoundingBox( _boundingBox, vertices, 4, mt::vec2f( 0.f, 0.f ) );
    }

    bool Window::_compile()
    {
        if( m_resourceWindow == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Window::_compile '%s' resource is null"
                , m_name.c_str()
                );

            return false;
        }

        if( m_resourceWindow->incrementReference() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Window::_compile '%s' resource '%s' invalid compile"
                , m_name.c_str()
                , m_resourceWindow->getName().c_str()
                );

            return false;
        }

        // Set only after the reference succeeds, so that _release drops a reference only when one
        // was taken.
        m_resourceWindowHeld = true;

        const Consts * consts = Helper::getService<Consts>( m_serviceProvider );
        RenderMaterialServiceInterface * materialService = Helper::getService<RenderMaterialServiceInterface>( m_serviceProvider );

        for( std::uint32_t index = 0; index != PART_COUNT; ++index )
        {
            const ResourceImage * image = m_resourceWindow->getElementResource( index );

            if( image == nullptr )
            {
                // A part without an image keeps whatever it held before. After a _release that is
                // a null material, so it is not drawn.
                continue;
            }

            WindowEdge & part = m_parts[index];

            part.size = image->getSize();
            part.textures[0] = image->getTexture();
            part.textures[1] = image->getTextureAlpha();

            bool externalAlpha = part.textures[1] != nullptr;
            // With a separate alpha texture both textures go to the material, and the
            // external-alpha stage is used instead of the plain sprite blend.
            part.textureCount = externalAlpha == true ? 2 : 1;

            part.material = nullptr;

            // Without these services the part gets no material and falls to the error below.
            if( consts != nullptr && materialService != nullptr )
            {
                const tessel::const_string & stage = externalAlpha == true ? consts->c_ExternalAlpha : consts->c_BlendSprite;

                part.material = materialService->getMaterial( stage, s_wrapU[index], s_wrapV[index], PT_TRIANGLELIST, part.textureCount, part.textures );
            }

            // Told here, once: a part without a material is not handed to the render service.
            if( part.material == nullptr )
            {
                LOGGER_ERROR( m_serviceProvider )("Window::_compile '%s' part %u of '%s' has no material"
                    , m_name.c_str()
                    , index
                    , m_resourceWindow->getName().c_str()
                    );
            }
        }

        // Part sizes may have changed, so geometry and bounds are rebuilt.
        this->invalidateVertices();
        this->invalidateBoundingBox();

        return true;
    }

    void Window::_release()
    {
        for( WindowEdge & part : m_parts )
        {
            // Part sizes are left as they were; only the render objects are dropped.
            part.material = nullptr;
            part.textures[0] = nullptr;
            part.textures[1] = nullptr;
        }

        Helper::releaseHeldResource( m_resourceWindow, m_resourceWindowHeld );
    }

    void Window::_updateVertices( RenderVertex2D * _vertices, std::uint8_t _flags )
    {
        (void)_flags;

        const mt::vec2f & c = m_clientSize;

        mt::vec2f s[PART_COUNT];
        mt::vec2f o[PART_COUNT];

        for( std::uint32_t index = 0; index != PART_COUNT; ++index )
        {
            s[index] = m_parts[index].size;
            // Offsets shift each corner and edge away from the client rectangle; with no resource,
            // parts sit unshifted.
            o[index] = m_resourceWindow != nullptr ? m_resourceWindow->getElementOffset( index ) : mt::vec2f( 0.f, 0.f );
        }

        // Each row is left, top, right, bottom in local space, with the client area at (0,0)-(c).
        // Part 1 sits at its offset; parts 3, 5 and 7 are anchored to the client's right and
        // bottom sides. Edges 2, 4, 6 and 8 fill the gaps between neighbouring corners.
        const float rectangles[PART_COUNT][4] = {
            {0.f, 0.f, c.x, c.y},
            {o[1].x, o[1].y, o[1].x + s[1].x, o[1].y + s[1].y},
            {o[1].x + s[1].x, o[2].y, c.x - s[3].x + o[3].x, o[2].y + s[2].y},
            {c.x - s[3].x + o[3].x, o[3].y, c.x + o[3].x, o[3].y + s[3].y},
            {c.x + o[4].x - s[4].x, o[3].y + s[3].y, c.x + o[4].x, c.y - s[5].y + o[5].y},
            {c.x + o[5].x - s[5].x, c.y - s[5].y + o[5].y, c.x + o[5].x, c.y + o[5].y},
            {o[7].x + s[7].x, c.y + o[6].y - s[6].y, c.x + o[5].x - s[5].x, c.y + o[6].y},
            {o[7].x, c.y + o[7].y - s[7].y, o[7].x + s[7].x, c.y + o[7].y},
            {o[8].x, o[1].y + s[1].y, o[8].x + s[8].x, c.y + o[7].y - s[7].y},
        };

        const mt::mat4f & worldMatrix = this->getWorldMatrix();

        ColourValue color;
        this->calcTotalColor( color );
        std::uint32_t argb = color.getAsARGB();

        for( std::uint32_t index = 0; index != PART_COUNT; ++index )
        {
            const float * r = rectangles[index];
            const WindowEdge & part = m_parts[index];

            // Image UVs are read only while the resource is held, that is, while compiled;
            // otherwise the full 0-1 range is used.
            const ResourceImage * image = m_resourceWindow != nullptr && m_resourceWindowHeld == true ? m_resourceWindow->getElementResource( index ) : nullptr;

            mt::vec4f uv( 0.f, 0.f, 1.f, 1.f );
            float fx = 1.f;
            float fy = 1.f;

            if( image != nullptr )
            {
                uv = image->getUVImage();

                switch( index )
                {
                case ResourceWindow_Background:
                    if( part.textures[0] != nullptr )
                    {
                        fx = s_repeat( c.x, s[index].x );
                        fy = s_repeat( c.y, s[index].y );
                    }
                    break;
                case ResourceWindow_Top:
                case ResourceWindow_Bottom:
                    fx = s_repeat( c.x, s[index].x );
                    break;
                case ResourceWindow_Right:
                case ResourceWindow_Left:
                    fy = s_repeat( c.y, s[index].y );
                    break;
                default:
                    break;
                }
            }

            // The UV span is scaled by the repeat count. For example, u from 0 to 1 with fx 4.6875
            // ends at 4.6875, and the wrapping material tiles the image.
            float u1 = uv.x + (uv.z - uv.x) * fx;
            float v1 = uv.y + (uv.w - uv.y) * fy;

            // Corner order is top-left, top-right, bottom-right, bottom-left, matching the quad
            // taken at index * 4 in _render.
            const float corners[4][4] = {
                {r[0], r[1], uv.x, uv.y},
                {r[2], r[1], u1, uv.y},
                {r[2], r[3], u1, v1},
                {r[0], r[3], uv.x, v1},
            };

            for( std::uint32_t corner = 0; corner != 4; ++corner )
            {
                RenderVertex2D & vertex = _vertices[index * 4 + corner];

                mt::mul_v3_m4( vertex.position, mt::vec3f( corners[corner][0], corners[corner][1], 0.f ), worldMatrix );
                vertex.color = argb;
                vertex.uv = mt::vec2f( corners[corner][2], corners[corner][3] );
                // The alpha texture is sampled with the same coordinates as the colour texture.
                vertex.uv2 = vertex.uv;
            }
        }
    }

    void Window::_render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera )
    {
        const RenderVertex2D * vertices = this->getVertices();

        RenderServiceInterface * renderService = Helper::getService<RenderServiceInterface>( m_serviceProvider );

        if( renderService == nullptr )
        {
            return;
        }

        for( std::uint32_t index = 0; index != PART_COUNT; ++index )
        {
            const WindowEdge & part = m_parts[index];

            // A missing part, or one whose material was refused at compile (told then), draws
            // nothing.
            if( part.material == nullptr )
            {
                continue;
            }

            // Each part owns vertices index * 4 to index * 4 + 3 of the 36.
            renderService->addRenderQuad( _viewport, _camera, part.material, vertices + index * 4, 4, nullptr );
        }
    }
}
