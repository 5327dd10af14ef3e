/*
 * A cursor node that follows the mouse: while active it is a mouse position provider and moves
 * itself to the world point under each screen point it is given. Screen to world runs window,
 * render viewport, optional node viewport within the content, clip space, inverse projection,
 * click offset, inverse view; readInputs_ gathers every value that path reads into one struct, and
 * the static convert_ does the arithmetic on that struct alone. The click mode is whichever of
 * point offset, radius or polygon was set last, and it picks both the click offset and the debug
 * shape. Script hiding is remembered apart from the hiding done when the mouse leaves the window.
 */
#include "Nodes/Arrow/Arrow.h"
#include "Nodes/DebugRender/DebugRender.h"

#include "Scene/Scene/Scene.h"

#include "Interface/Platform/ApplicationInterface.h"
#include "Interface/Input/InputServiceInterface.h"
#include "Interface/Scene/PlayerServiceInterface.h"
#include "Interface/Render/RenderCameraInterface.h"
#include "Interface/Render/RenderViewportInterface.h"

#include "Foundation/Math/PolygonHelper.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"


namespace Tavik
{
    namespace
    {
        // The bit of the debug mask that _debugRender answers to.
        constexpr std::uint32_t s_debugMaskArrow = 1;
        constexpr std::uint32_t s_debugColorArrow = 0x8080FFFF;

        // A coordinate of the whole (0 to 1) as a fraction of the part [begin, begin + size) of
        // it, all three in the whole's units. A part or whole of no size maps nothing: the
        // coordinate stays as it is, finite, until the window and viewports are known.
        float s_toPart( float _value, float _begin, float _size, float _whole )
        {
            if( _whole <= 0.f || _size == 0.f )
            {
                return _value;
            }

            // Example: 0.5 of a window 1000 wide, with a part from 100 to 900, gives (0.5 - 0.1) /
            // 0.8 = 0.5.
            return (_value - _begin / _whole) / (_size / _whole);
        }

        // Inverse of s_toPart under the same rules: the example there goes back as 0.1 + 0.8 * 0.5
        // = 0.5.
        float s_fromPart( float _value, float _begin, float _size, float _whole )
        {
            if( _whole <= 0.f || _size == 0.f )
            {
                return _value;
            }

            return _begin / _whole + (_size / _whole) * _value;
        }

        float s_deltaToPart( float _delta, float _size, float _whole )
        {
            if( _whole <= 0.f || _size == 0.f )
            {
                return _delta;
            }

            // A delta has no begin to remove, so only the scale applies: 0.1 of a window in a part
            // 0.8 of it wide is 0.125 of the part.
            return _delta / (_size / _whole);
        }

        mt::vec2f s_transform( const mt::vec2f & _point, const mt::mat4f * _matrix )
        {
            // No matrix means the identity, which lets the conversions run without a camera.
            if( _matrix == nullptr )
            {
                return _point;
            }

            mt::vec2f result;
            mt::mul_v2_m4( result, _point, *_matrix );

            return result;
        }

        // What the conversions read of the application: the window, the part of it the game is
        // drawn in, and the content size. Without an application all three map nothing.
        struct WindowSpace
        {
            float windowWidth = 0.f;
            float windowHeight = 0.f;
            Viewport renderViewport;
            float contentWidth = 0.f;
            float contentHeight = 0.f;

            // Built anew at each use, so each conversion reads the application's current sizes.
            explicit WindowSpace( ServiceProviderInterface * _serviceProvider )
            {
                ApplicationInterface * application = Helper::getService<ApplicationInterface>( _serviceProvider );

                if( application == nullptr )
                {
                    return;
                }

                const Resolution & window = application->getCurrentResolution();
                windowWidth = static_cast<float>(window.getWidth());
                windowHeight = static_cast<float>(window.getHeight());

                renderViewport = application->getRenderViewport();

                const Resolution & content = application->getContentResolution();
                contentWidth = static_cast<float>(content.getWidth());
                contentHeight = static_cast<float>(content.getHeight());
            }

            // Window point to render-viewport point.
            mt::vec2f adaptScreenPosition( const mt::vec2f & _point ) const
            {
                return mt::vec2f(
                    s_toPart( _point.x, renderViewport.begin.x, renderViewport.getWidth(), windowWidth ),
                    s_toPart( _point.y, renderViewport.begin.y, renderViewport.getHeight(), windowHeight ) );
            }

            // Window delta to render-viewport delta, scaled only.
            mt::vec2f adaptScreenDelta( const mt::vec2f & _delta ) const
            {
                return mt::vec2f(
                    s_deltaToPart( _delta.x, renderViewport.getWidth(), windowWidth ),
                    s_deltaToPart( _delta.y, renderViewport.getHeight(), windowHeight ) );
            }

            // Render-viewport point back to a window point, the inverse of adaptScreenPosition.
            mt::vec2f adaptWorldPosition( const mt::vec2f & _point ) const
            {
                return mt::vec2f(
                    s_fromPart( _point.x, renderViewport.begin.x, renderViewport.getWidth(), windowWidth ),
                    s_fromPart( _point.y, renderViewport.begin.y, renderViewport.getHeight(), windowHeight ) );
            }
        };
    }

    Arrow::Arrow()
        : m_clickMode( ECM_POINT )
        , m_offsetClick( 0.f, 0.f )
        , m_radius( 0.f )
        , m_hidden( false )
    {
    }

    Arrow::~Arrow()
    {
    }

    void Arrow::setOffsetClick( const mt::vec2f & _offsetClick )
    {
        // Each setter switches the mode to its own, so the last one called decides; the other
        // modes' values stay stored but unused.
        m_clickMode = ECM_POINT;
        m_offsetClick = _offsetClick;
    }

    void Arrow::setRadius( float _radius )
    {
        m_clickMode = ECM_RADIUS;
        m_radius = _radius;
    }

    float Arrow::getRadius() const
    {
        return m_radius;
    }

    void Arrow::setPolygon( const Polygon & _polygon )
    {
        m_clickMode = ECM_POLYGON;
        m_polygon = _polygon;
    }

    const Polygon & Arrow::getPolygon() const
    {
        return m_polygon;
    }

    std::int32_t Arrow::getClickMode() const
    {
        return m_clickMode;
    }

    void Arrow::readInputs_( const RenderCameraInterface * _camera, const RenderViewportInterface * _viewport, const mt::vec2f & _screenPoint, const mt::vec2f & _offset, ConversionInputs & _inputs ) const
    {
        WindowSpace window( m_serviceProvider );

        _inputs.screen[0] = _screenPoint.x;
        _inputs.screen[1] = _screenPoint.y;
        _inputs.offset[0] = _offset.x;
        _inputs.offset[1] = _offset.y;
        _inputs.window[0] = window.windowWidth;
        _inputs.window[1] = window.windowHeight;
        _inputs.renderViewport[0] = window.renderViewport.begin.x;
        _inputs.renderViewport[1] = window.renderViewport.begin.y;
        _inputs.renderViewport[2] = window.renderViewport.end.x;
        _inputs.renderViewport[3] = window.renderViewport.end.y;
        _inputs.content[0] = window.contentWidth;
        _inputs.content[1] = window.contentHeight;

        // Stored as 1 or 0 so convert_ needs no pointers.
        _inputs.hasViewport = _viewport != nullptr ? 1 : 0;

        // With no viewport its values are zero and convert_ skips that step by hasViewport.
        const Viewport viewport = _viewport != nullptr ? _viewport->getViewport() : Viewport( 0.f, 0.f, 0.f, 0.f );
        _inputs.viewport[0] = viewport.begin.x;
        _inputs.viewport[1] = viewport.begin.y;
        _inputs.viewport[2] = viewport.end.x;
        _inputs.viewport[3] = viewport.end.y;

        _inputs.hasCamera = _camera != nullptr ? 1 : 0;

        // Stands in for both matrices without a camera; it lives to the end of the method, past
        // the copy below.
        mt::mat4f identity;
        mt::ident_m4( identity );

        const mt::mat4f & projectionInv = _camera != nullptr ? _camera->getCameraProjectionMatrixInv() : identity;
        const mt::mat4f & viewInv = _camera != nullptr ? _camera->getCameraViewMatrixInv() : identity;

        const mt::mat4f * matrices[2] = {&projectionInv, &viewInv};
        float * parts[2] = {_inputs.projectionInv, _inputs.viewInv};

        // Each matrix is cut to what a 2D point needs: the x and y of its first, second and fourth
        // rows; everything else is left out.
        for( int index = 0; index != 2; ++index )
        {
            const mt::mat4f & m = *matrices[index];
            float * part = parts[index];

            part[0] = m.v0.x;
            part[1] = m.v0.y;
            part[2] = m.v1.x;
            part[3] = m.v1.y;
            part[4] = m.v3.x;
            part[5] = m.v3.y;
        }
    }

    mt::vec2f Arrow::convert_( const ConversionInputs & _in )
    {
        // To the render viewport, a fraction of the window.
        float qx = s_toPart( _in.screen[0], _in.renderViewport[0], _in.renderViewport[2] - _in.renderViewport[0], _in.window[0] );
        float qy = s_toPart( _in.screen[1], _in.renderViewport[1], _in.renderViewport[3] - _in.renderViewport[1], _in.window[1] );

        float u = qx;
        float v = qy;

        // The node viewport is in content units, so this second step maps the render-viewport
        // fraction into the viewport's share of the content.
        if( _in.hasViewport != 0 )
        {
            u = s_toPart( qx, _in.viewport[0], _in.viewport[2] - _in.viewport[0], _in.content[0] );
            v = s_toPart( qy, _in.viewport[1], _in.viewport[3] - _in.viewport[1], _in.content[1] );
        }

        // Clip space: y turns upward.
        float x = 2.f * u - 1.f;
        // Example: u and v of 0.5 give the clip centre (0, 0); v of 0 gives y of 1, the top.
        float y = 1.f - 2.f * v;

        const float * p = _in.projectionInv;
        // With x and y both 0 the point is just the projection's translation, p[4] and p[5].
        float a = x * p[0] + y * p[2] + p[4];
        float b = x * p[1] + y * p[3] + p[5];

        // The click offset lands after unprojecting and before the inverse view, so it is measured
        // in view space.
        a += _in.offset[0];
        b += _in.offset[1];

        const float * w = _in.viewInv;

        return mt::vec2f( a * w[0] + b * w[2] + w[4], a * w[1] + b * w[3] + w[5] );
    }

    mt::vec2f Arrow::screenToWorld_( const RenderCameraInterface * _camera, const RenderViewportInterface * _viewport, const mt::vec2f & _screenPoint, const mt::vec2f & _offset ) const
    {
        ConversionInputs inputs;
        this->readInputs_( _camera, _viewport, _screenPoint, _offset, inputs );

        // convert_ reads nothing but the inputs, so a filled ConversionInputs alone decides the
        // result.
        return Arrow::convert_( inputs );
    }

    void Arrow::screenToWorldPoint( const RenderCameraInterface * _camera, const RenderViewportInterface * _viewport, const mt::vec2f & _screenPoint, mt::vec2f & _worldPoint ) const
    {
        _worldPoint = this->screenToWorld_( _camera, _viewport, _screenPoint, mt::vec2f( 0.f, 0.f ) );
    }

    void Arrow::screenToWorldClick( const RenderCameraInterface * _camera, const RenderViewportInterface * _viewport, const mt::vec2f & _screenPoint, mt::vec2f & _worldPoint ) const
    {
        // Only point mode has an offset; radius and polygon clicks convert the bare cursor point.
        mt::vec2f offset = m_clickMode == ECM_POINT ? m_offsetClick : mt::vec2f( 0.f, 0.f );

        _worldPoint = this->screenToWorld_( _camera, _viewport, _screenPoint, offset );
    }

    void Arrow::screenToWorldDelta( const RenderCameraInterface * _camera, const mt::vec2f & _screenPoint, const mt::vec2f & _screenDelta, mt::vec2f & _worldDelta ) const
    {
        WindowSpace window( m_serviceProvider );

        mt::vec2f q = window.adaptScreenPosition( _screenPoint );
        mt::vec2f e = window.adaptScreenDelta( _screenDelta );

        // Deltas use the projection alone: no view matrix, and no node viewport.
        const mt::mat4f * projectionInv = _camera != nullptr ? &_camera->getCameraProjectionMatrixInv() : nullptr;

        mt::vec2f moved = s_transform( mt::vec2f( 2.f * (q.x + e.x) - 1.f, 1.f - 2.f * (q.y + e.y) ), projectionInv );
        mt::vec2f origin = s_transform( mt::vec2f( 2.f * q.x - 1.f, 1.f - 2.f * q.y ), projectionInv );

        // Projecting both ends and subtracting cancels the projection's translation, leaving its
        // scale; a zero delta gives zero.
        _worldDelta = moved - origin;
    }

    void Arrow::worldToScreenPoint( const RenderCameraInterface * _camera, const RenderViewportInterface * _viewport, const mt::vec2f & _worldPoint, mt::vec2f & _screenPoint ) const
    {
        WindowSpace window( m_serviceProvider );

        // With no node viewport the whole content is used.
        Viewport viewport( 0.f, 0.f, window.contentWidth, window.contentHeight );

        if( _viewport != nullptr )
        {
            viewport = _viewport->getViewport();
        }

        mt::vec2f view = s_transform( _worldPoint, _camera != nullptr ? &_camera->getCameraViewMatrix() : nullptr );
        // The viewport's begin is added in view space, before the projection.
        view += viewport.begin;

        mt::vec2f clip = s_transform( view, _camera != nullptr ? &_camera->getCameraProjectionMatrix() : nullptr );

        // Clip back to a 0 to 1 fraction with y down: clip (0, 0) gives (0.5, 0.5), clip y of 1
        // gives 0.
        float sx = (clip.x + 1.f) * 0.5f;
        float sy = (1.f - clip.y) * 0.5f;

        mt::vec2f q(
            s_fromPart( sx, viewport.begin.x, viewport.getWidth(), window.contentWidth ),
            s_fromPart( sy, viewport.begin.y, viewport.getHeight(), window.contentHeight ) );

        _screenPoint = window.adaptWorldPosition( q );
    }

    void Arrow::onAppMouseLeave()
    {
        // Entity::hide, not Arrow::hide, so m_hidden keeps the script's own choice.
        Entity::hide( true );
    }

    void Arrow::onAppMouseEnter()
    {
        // A cursor hidden through hide(true) stays hidden when the mouse comes back.
        if( m_hidden == true )
        {
            return;
        }

        Entity::hide( false );
    }

    Scene * Arrow::getScene()
    {
        PlayerServiceInterface * playerService = Helper::getService<PlayerServiceInterface>( m_serviceProvider );

        if( playerService == nullptr )
        {
            return nullptr;
        }

        // dynamic_cast gives null when the current scene is not a Scene.
        return dynamic_cast<Scene *>(playerService->getCurrentScene());
    }

    void Arrow::hide( bool _value )
    {
        Entity::hide( _value );

        // Remembered so that onAppMouseEnter does not undo it.
        m_hidden = _value;
    }

    void Arrow::onMousePositionChange( const mt::vec2f & _point )
    {
        mt::vec2f world;
        this->screenToWorldPoint( this->getRenderCamera(), this->getRenderViewport(), _point, world );

        // The cursor always lies at z 0.
        this->setLocalPosition( mt::vec3f( world.x, world.y, 0.f ) );
    }

    bool Arrow::_activate()
    {
        if( Entity::_activate() == false )
        {
            return false;
        }

        InputServiceInterface * inputService = Helper::getService<InputServiceInterface>( m_serviceProvider );

        if( inputService != nullptr )
        {
            inputService->addMousePositionProvider( this );

            // Placed at once at the current cursor rather than waiting for the first move.
            mt::vec2f position = inputService->getCursorPosition();

            this->onMousePositionChange( position );
        }

        return true;
    }

    void Arrow::_deactivate()
    {
        InputServiceInterface * inputService = Helper::getService<InputServiceInterface>( m_serviceProvider );

        if( inputService != nullptr )
        {
            // The provider is removed before the entity part deactivates.
            inputService->removeMousePositionProvider( this );
        }

        Entity::_deactivate();
    }

    void Arrow::_debugRender( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, std::uint32_t _debugMask )
    {
        // Draws only when the arrow's bit is in the mask.
        if( (_debugMask & s_debugMaskArrow) == 0 )
        {
            return;
        }

        switch( m_clickMode )
        {
        case ECM_RADIUS:
            {
                // A diamond whose diagonals are the radius long: radius 40 puts the corners 20
                // from the centre.
                float h = 0.5f * m_radius;

                const mt::vec2f diamond[4] = {
                    mt::vec2f( 0.f, -h ), mt::vec2f( h, 0.f ), mt::vec2f( 0.f, h ), mt::vec2f( -h, 0.f )
                };

                // Drawn through the world matrix so the shape follows the node.
                Helper::renderDebugLoop( m_serviceProvider, _viewport, _camera, this->getWorldMatrix(), diamond, 4, s_debugColorArrow );
            }break;
        case ECM_POLYGON:
            {
                Helper::renderDebugLoop( m_serviceProvider, _viewport, _camera, this->getWorldMatrix(), Helper::polygon_point( m_polygon ), Helper::polygon_size( m_polygon ), s_debugColorArrow );
            }break;
        // Point mode has no shape to draw.
        default:
            break;
        }
    }
}
