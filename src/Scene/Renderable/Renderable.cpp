/*
 * Default render hooks that draw nothing, and the two hide setters. Each setter stores its flag
 * and calls its hook only when the value actually changes, so calling hide( true ) twice runs
 * _hide once.
 */
#include "Scene/Renderable/Renderable.h"

namespace Tavik
{
    void Renderable::_render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera )
    {
        (void)_viewport;
        (void)_camera;
    }

    void Renderable::_debugRender( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, std::uint32_t _debugMask )
    {
        (void)_viewport;
        (void)_camera;
        (void)_debugMask;
    }

    void Renderable::hide( bool _value )
    {
        if( m_hide == _value )
        {
            return;
        }

        m_hide = _value;

        this->_hide( _value );
    }

    void Renderable::_localHide( bool _value )
    {
        (void)_value;
    }

    void Renderable::_hide( bool _value )
    {
        (void)_value;
    }

    void Renderable::localHide( bool _value )
    {
        if( m_localHide == _value )
        {
            return;
        }

        m_localHide = _value;

        this->_localHide( _value );
    }
}
