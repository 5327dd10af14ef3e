// Player: the arrow, input handed on to the global handlers, the picker and the scene, and the
// application's events.

#include "Scene/Player/Player.h"

#include "Interface/Input/ArrowInterface.h"
#include "Interface/Input/GlobalHandleSystemInterface.h"
#include "Interface/Input/MousePickerSystemInterface.h"
#include "Interface/Render/RenderCameraInterface.h"

#include "Scene/Node/Node.h"
#include "Scene/Scene/Scene.h"

namespace Tavik
{
    namespace
    {
        // The 2D affine part of a row-vector matrix: the translation is its fourth row.
        mt::vec2f s_transformAffine( const mt::vec2f & _point, const mt::mat4f & _matrix )
        {
            mt::vec2f result;
            mt::mul_v2_m4( result, _point, _matrix );

            return result;
        }

        // Window fractions (y downwards) to clip space (y upwards).
        mt::vec2f s_screenToClip( const mt::vec2f & _point )
        {
            // For example, the top-left corner (0,0) gives (-1,1), the centre (0.5,0.5) gives
            // (0,0), and the bottom-right corner (1,1) gives (1,-1).
            return mt::vec2f( 2.f * _point.x - 1.f, -(2.f * _point.y - 1.f) );
        }
    }

    // The old arrow is disabled but not destroyed. The new arrow is enabled only when a scene
    // exists; otherwise its enabled state is left as it was. Passing null clears the arrow and
    // also the picker's arrow.
    void Player::setArrow( Node * _arrow )
    {
        if( m_arrow != nullptr )
        {
            m_arrow->disable();
        }

        m_arrow = _arrow;
        m_arrowInterface = dynamic_cast<ArrowInterface *>(_arrow);

        if( m_arrow != nullptr )
        {
            m_arrow->setRenderCamera( cameraInterface_( m_arrowCamera ) );
            // This is the render viewport at the time of the call. A later setRenderViewport
            // updates only the picker, not the arrow.
            m_arrow->setRenderViewport( m_renderViewport );

            if( m_scene != nullptr )
            {
                m_arrow->enable();
            }
        }

        if( m_mousePickerSystem != nullptr )
        {
            m_mousePickerSystem->setArrow( m_arrowInterface );
        }
    }

    Node * Player::getArrow() const
    {
        return m_arrow;
    }

    // Without a render camera, the screen point is returned unchanged. Otherwise the point goes
    // from window fractions to clip space, then through the inverse projection and then the
    // inverse view, using only their 2D affine parts.
    void Player::calcGlobalMouseWorldPosition( const mt::vec2f & _screenPoint, mt::vec2f & _worldPoint )
    {
        if( m_renderCamera == nullptr )
        {
            _worldPoint = _screenPoint;

            return;
        }

        // The camera keeps its inverses; a mouse event only reads them.
        const mt::mat4f & projectionInv = m_renderCamera->getCameraProjectionMatrixInv();
        const mt::mat4f & viewInv = m_renderCamera->getCameraViewMatrixInv();

        mt::vec2f projected = s_transformAffine( s_screenToClip( _screenPoint ), projectionInv );

        _worldPoint = s_transformAffine( projected, viewInv );
    }

    // The two ends of the move are both taken through the inverse projection, and their difference
    // is returned. The view matrix is not applied. For example, a screen delta of (0.1,0) is a
    // clip delta of (0.2,0), and (0,0.1) is (0,-0.2).
    void Player::calcGlobalMouseWorldDelta( const mt::vec2f & _screenPoint, const mt::vec2f & _screenDelta, mt::vec2f & _worldDelta )
    {
        if( m_renderCamera == nullptr )
        {
            _worldDelta = _screenDelta;

            return;
        }

        const mt::mat4f & projectionInv = m_renderCamera->getCameraProjectionMatrixInv();

        mt::vec2f moved = s_transformAffine( s_screenToClip( _screenPoint + _screenDelta ), projectionInv );
        mt::vec2f origin = s_transformAffine( s_screenToClip( _screenPoint ), projectionInv );

        _worldDelta = moved - origin;
    }

    // The global handlers always see the event first, and their result is ignored. The return
    // value is the picker's alone, and it is false when there is no picker. The mouse handlers
    // below follow the same pattern.
    bool Player::handleKeyEvent( const mt::vec2f & _point, std::uint32_t _key, std::uint32_t _char, bool _isDown, bool _repeating )
    {
        if( m_globalHandleSystem != nullptr )
        {
            m_globalHandleSystem->handleGlobalKeyEvent( _point, _key, _char, _isDown, _repeating );
        }

        return m_mousePickerSystem != nullptr && m_mousePickerSystem->handleKeyEvent( _point, _key, _char, _isDown, _repeating );
    }

    bool Player::handleMouseButtonEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown )
    {
        if( m_globalHandleSystem != nullptr )
        {
            m_globalHandleSystem->handleGlobalMouseButtonEvent( _touchId, _point, _button, _isDown );
        }

        return m_mousePickerSystem != nullptr && m_mousePickerSystem->handleMouseButtonEvent( _touchId, _point, _button, _isDown );
    }

    bool Player::handleMouseButtonEventBegin( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown )
    {
        if( m_globalHandleSystem != nullptr )
        {
            m_globalHandleSystem->handleGlobalMouseButtonEventBegin( _touchId, _point, _button, _isDown );
        }

        return m_mousePickerSystem != nullptr && m_mousePickerSystem->handleMouseButtonEventBegin( _touchId, _point, _button, _isDown );
    }

    bool Player::handleMouseButtonEventEnd( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown )
    {
        if( m_globalHandleSystem != nullptr )
        {
            m_globalHandleSystem->handleGlobalMouseButtonEventEnd( _touchId, _point, _button, _isDown );
        }

        return m_mousePickerSystem != nullptr && m_mousePickerSystem->handleMouseButtonEventEnd( _touchId, _point, _button, _isDown );
    }

    bool Player::handleMouseMove( std::uint32_t _touchId, const mt::vec2f & _point, float _dx, float _dy )
    {
        if( m_globalHandleSystem != nullptr )
        {
            m_globalHandleSystem->handleGlobalMouseMove( _touchId, _point, _dx, _dy );
        }

        return m_mousePickerSystem != nullptr && m_mousePickerSystem->handleMouseMove( _touchId, _point, _dx, _dy );
    }

    bool Player::handleMouseWheel( std::uint32_t _touchId, const mt::vec2f & _point, std::int32_t _wheel )
    {
        if( m_globalHandleSystem != nullptr )
        {
            m_globalHandleSystem->handleGlobalMouseWheel( _touchId, _point, _wheel );
        }

        return m_mousePickerSystem != nullptr && m_mousePickerSystem->handleMouseWheel( _touchId, _point, _wheel );
    }

    // The order is the arrow, then the active scene, then the picker. It is the only app event
    // that reaches all three.
    void Player::onAppMouseLeave()
    {
        if( m_arrowInterface != nullptr )
        {
            m_arrowInterface->onAppMouseLeave();
        }

        if( Scene * scene = this->activeScene_() )
        {
            scene->onAppMouseLeave();
        }

        if( m_mousePickerSystem != nullptr )
        {
            m_mousePickerSystem->handleMouseLeave();
        }
    }

    // The point is not used, and the picker is not told of the entry.
    void Player::onAppMouseEnter( const mt::vec2f & _point )
    {
        (void)_point;

        if( m_arrowInterface != nullptr )
        {
            m_arrowInterface->onAppMouseEnter();
        }

        if( Scene * scene = this->activeScene_() )
        {
            scene->onAppMouseEnter();
        }
    }

    void Player::onAppMousePosition( const mt::vec2f & _point )
    {
        if( m_mousePickerSystem != nullptr )
        {
            m_mousePickerSystem->handleMousePosition( _point );
        }
    }

    // Focus reaches only an active scene. The arrow and the picker are not told.
    void Player::onFocus( bool _focus )
    {
        if( Scene * scene = this->activeScene_() )
        {
            scene->onFocus( _focus );
        }
    }

    // This only records the new resolution. The camera renderports and the viewport keep their
    // content-resolution size from initialize.
    void Player::onFullscreen( const Resolution & _resolution )
    {
        m_currentResolution = _resolution;
    }

    // Like onFullscreen, this only replaces m_currentResolution.
    void Player::onFixedContentResolution( const Resolution & _resolution )
    {
        m_currentResolution = _resolution;
    }
}
