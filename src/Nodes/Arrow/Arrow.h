#pragma once

#include "Scene/Entity/Entity.h"

#include "Interface/Input/ArrowInterface.h"
#include "Interface/Input/InputMousePositionProvider.h"

#include "Foundation/Math/Polygon.h"

#include <cstdint>

namespace Tavik
{
    // The mouse cursor of the game: an entity that follows the cursor while active and draws
    // what scripts hang under it. It turns window points (fractions of the window, y down)
    // into world points through the application's window, render viewport and content size,
    // a node viewport and a camera, and back. Its click mode says what part of the cursor
    // picks: the point moved by the click offset, a circle of a radius, or a polygon.
    class Arrow
        : public Entity
        , public InputMousePositionProvider
        , public ArrowInterface
    {
    public:
        Arrow();
        ~Arrow() override;

    public:
        // Each setter selects its click mode; the other shapes stay stored.
        void setOffsetClick( const mt::vec2f & _offsetClick );
        const mt::vec2f & getOffsetClick() const
        {
            return m_offsetClick;
        }

        void setRadius( float _radius );
        float getRadius() const override;

        // Kept as given: neither closed nor turned.
        void setPolygon( const Polygon & _polygon );
        const Polygon & getPolygon() const override;

        std::int32_t getClickMode() const override;

    public:
        // A null camera counts as the identity; a null viewport as the whole content.
        void screenToWorldPoint( const RenderCameraInterface * _camera, const RenderViewportInterface * _viewport, const mt::vec2f & _screenPoint, mt::vec2f & _worldPoint ) const;
        void screenToWorldClick( const RenderCameraInterface * _camera, const RenderViewportInterface * _viewport, const mt::vec2f & _screenPoint, mt::vec2f & _worldPoint ) const override;
        void screenToWorldDelta( const RenderCameraInterface * _camera, const mt::vec2f & _screenPoint, const mt::vec2f & _screenDelta, mt::vec2f & _worldDelta ) const override;
        void worldToScreenPoint( const RenderCameraInterface * _camera, const RenderViewportInterface * _viewport, const mt::vec2f & _worldPoint, mt::vec2f & _screenPoint ) const;

    public:
        void onAppMouseLeave() override;
        void onAppMouseEnter() override;

    public:
        // The player's current scene, wherever the arrow hangs.
        Scene * getScene() override;

        // Remembered, so that the cursor coming back does not show an arrow the game hid.
        void hide( bool _value ) override;

        void onMousePositionChange( const mt::vec2f & _point ) override;

    protected:
        void _debugRender( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, std::uint32_t _debugMask ) override;

        bool _activate() override;
        void _deactivate() override;

    protected:
        // Everything a screen-to-world conversion reads.
        struct ConversionInputs
        {
            float screen[2];
            // Added in view space; 0 but for a click in the point mode.
            float offset[2];
            float window[2];
            // Begin x, begin y, end x, end y.
            float renderViewport[4];
            float content[2];
            float viewport[4];
            // The 2D parts of the matrices: m00, m01, m10, m11, m30, m31.
            float projectionInv[6];
            float viewInv[6];
            std::int32_t hasViewport;
            std::int32_t hasCamera;
        };

        void readInputs_( const RenderCameraInterface * _camera, const RenderViewportInterface * _viewport, const mt::vec2f & _screenPoint, const mt::vec2f & _offset, ConversionInputs & _inputs ) const;
        // The window point through the render viewport, the node viewport, the inverse
        // projection, the offset and the inverse view.
        static mt::vec2f convert_( const ConversionInputs & _inputs );
        mt::vec2f screenToWorld_( const RenderCameraInterface * _camera, const RenderViewportInterface * _viewport, const mt::vec2f & _screenPoint, const mt::vec2f & _offset ) const;

    protected:
        std::int32_t m_clickMode;
        mt::vec2f m_offsetClick;
        float m_radius;
        Polygon m_polygon;
        bool m_hidden;
    };
}
