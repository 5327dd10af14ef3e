/*
 * Declares Renderable, a base holding two hide flags whose setters forward real changes to
 * protected hooks. It also declares a pure render entry point and a pure query that every concrete
 * derived class must implement.
 */
#pragma once

#include <cstdint>

namespace Tavik
{
    class RenderViewportInterface;
    class RenderCameraInterface;

    // Hide flags and the render hooks. Hide takes the subtree out of rendering; local hide only
    // skips the node's own drawing.
    class Renderable
    {
    public:
        Renderable() noexcept
            : m_hide( false )
            , m_localHide( false )
        {
        }

    public:
        virtual void render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, std::uint32_t _debugMask ) = 0;

    protected:
        virtual void _render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera );
        virtual void _debugRender( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, std::uint32_t _debugMask );

    public:
        virtual void hide( bool _value );

    protected:
        virtual void _localHide( bool _value );
        virtual void _hide( bool _value );
        virtual bool _renderableQuery( bool _value ) = 0;

    public:
        bool isHide() const
        {
            return m_hide;
        }

        void localHide( bool _value );

        bool isLocalHide() const
        {
            return m_localHide;
        }

    protected:
        // Protected and non-virtual, so objects are never deleted through a Renderable pointer,
        // only through a type derived from it.
        ~Renderable() = default;

    protected:
        bool m_hide;
        bool m_localHide;
    };
}
