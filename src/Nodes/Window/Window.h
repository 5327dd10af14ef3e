#pragma once

#include "Nodes/FixedVertices/FixedVertices.h"

#include "Scene/Node/Node.h"

#include "Interface/Render/RenderMaterialInterface.h"
#include "Interface/Render/RenderTextureInterface.h"

#include "Foundation/Math/vec2f.h"

#include <cstdint>

namespace Tavik
{
    class ResourceWindow;

    // A resizable nine-part frame: a background, four corners and four edges, each an image of a
    // window resource placed around a client area. The background and the edges repeat their
    // image along the stretched direction instead of stretching it.
    class Window
        : public Node
        , public FixedVertices<36>
    {
    public:
        static constexpr std::uint32_t PART_COUNT = 9;

    public:
        Window();
        ~Window() override;

    public:
        void setResourceWindow( ResourceWindow * _resourceWindow );
        ResourceWindow * getResourceWindow() const
        {
            return m_resourceWindow;
        }

        void setClientSize( const mt::vec2f & _clientSize );
        const mt::vec2f & getClientSize() const
        {
            return m_clientSize;
        }

        // The smallest whole number of background tiles that covers _size, per axis.
        void setClientSizeClip( const mt::vec2f & _size );

        // Whole background tiles, the counts cut toward zero.
        void setClientSizeInTiles( const mt::vec2f & _count );

        // The client size with the top-left and bottom-right corners; (0, 0) when not compiled.
        mt::vec2f getWindowSize() const;

        // The size of part _index (0 to 8); (0, 0) for any other index.
        mt::vec2f getTileSize( std::int32_t _index ) const;

        const RenderMaterialInterfacePtr & getPartMaterial( std::uint32_t _index ) const
        {
            return m_parts[_index].material;
        }

    protected:
        void _invalidateColor() override;
        void _invalidateWorldMatrix() override;
        void _updateBoundingBox( mt::box2f & _boundingBox ) override;

        bool _compile() override;
        void _release() override;

        void _render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera ) override;

        void _updateVertices( RenderVertex2D * _vertices, std::uint8_t _flags ) override;

    protected:
        struct WindowEdge
        {
            mt::vec2f size = mt::vec2f( 0.f, 0.f );
            RenderMaterialInterfacePtr material;
            std::uint32_t textureCount = 0;
            RenderTextureInterfacePtr textures[2];
        };

        ResourceWindow * m_resourceWindow;
        bool m_resourceWindowHeld;

        mt::vec2f m_clientSize;

        WindowEdge m_parts[PART_COUNT];
    };
}
