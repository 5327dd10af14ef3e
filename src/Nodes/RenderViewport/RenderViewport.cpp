/*
 * Keeps a viewport rectangle in the node's local space and serves it in content pixels.
 * getViewport carries the corners through the world matrix, maps them from the game viewport onto
 * the content resolution, and clamps them to the content. The result is cached: setViewport, world
 * matrix changes, activation and resolution changes only mark it stale. A mapping with no finite
 * rectangle keeps the previous result and logs once.
 */
#include "Nodes/RenderViewport/RenderViewport.h"

#include "Nodes/CameraHelper/CameraHelper.h"

#include "Interface/Platform/ApplicationInterface.h"

#include "Kernel/Log/Logger.h"

#include <algorithm>

namespace Tavik
{
    namespace
    {
        // From the game viewport onto the content, in the order the content's own corners use.
        float s_mapAxis( float _point, float _begin, float _end, float _size )
        {
            // Reduces to (point - begin) / (end - begin) * size: with a game viewport from 0 to
            // 200 on content 1024 wide, point 100 gives 0.5 * 1024 = 512.
            return ((_point / _size) - (_begin / _size)) / ((_end / _size) - (_begin / _size)) * _size;
        }
    }

    RenderViewport::RenderViewport()
        : m_viewport( 0.f, 0.f, 0.f, 0.f )
        , m_viewportWM( 0.f, 0.f, 0.f, 0.f )
        , m_fixedViewport( false )
        , m_invalidateViewport( true )
        , m_badViewport( false )
    {
    }

    RenderViewport::~RenderViewport()
    {
    }

    void RenderViewport::setViewport( const Viewport & _viewport )
    {
        m_viewport = _viewport;

        m_invalidateViewport = true;
    }

    const Viewport & RenderViewport::getViewport() const
    {
        // Only the first read after an invalidation recomputes.
        if( m_invalidateViewport == true )
        {
            this->updateViewport_();
        }

        return m_viewportWM;
    }

    void RenderViewport::setFixedViewport( bool _fixed )
    {
        m_fixedViewport = _fixed;
    }

    void RenderViewport::notifyChangeWindowResolution( bool _fullscreen, Resolution _resolution )
    {
        (void)_fullscreen;
        (void)_resolution;

        // Both arguments are ignored; the content mapping is simply redone on the next read.
        m_invalidateViewport = true;
    }

    bool RenderViewport::_activate()
    {
        // A viewport that does not become active hears nothing: no observer is left behind.
        if( Node::_activate() == false )
        {
            return false;
        }

        m_windowMode.subscribe( m_serviceProvider, this, &RenderViewport::notifyChangeWindowResolution );

        // The resolution may have changed while no observer was subscribed, so the cache is marked
        // stale.
        m_invalidateViewport = true;

        return true;
    }

    void RenderViewport::_deactivate()
    {
        Node::_deactivate();

        m_windowMode.unsubscribe();
    }

    void RenderViewport::_invalidateWorldMatrix()
    {
        Node::_invalidateWorldMatrix();

        // Moving the node moves the carried corners, so the cache goes stale.
        m_invalidateViewport = true;
    }

    void RenderViewport::updateViewport_() const
    {
        // Cleared first: on the failing paths it stays cleared, so the kept viewport is not
        // retried until the next invalidation.
        m_invalidateViewport = false;

        const mt::mat4f & worldMatrix = this->getWorldMatrix();

        Viewport carried;
        mt::mul_v2_m4( carried.begin, m_viewport.begin, worldMatrix );
        mt::mul_v2_m4( carried.end, m_viewport.end, worldMatrix );

        ApplicationInterface * application = Helper::getService<ApplicationInterface>( m_serviceProvider );

        if( application == nullptr )
        {
            // With no application there is nothing to map onto, so the carried corners are used
            // unmapped.
            m_viewportWM = carried;

            return;
        }

        const Resolution & contentResolution = application->getContentResolution();

        float width = static_cast<float>(contentResolution.getWidth());
        float height = static_cast<float>(contentResolution.getHeight());

        float aspect = 0.f;
        Viewport gameViewport;
        application->getGameViewport( aspect, gameViewport );

        // A game viewport or a content of no size maps nothing: the infinite corners would hide
        // behind the cut to the content.
        bool sized = width > 0.f && height > 0.f && gameViewport.getWidth() != 0.f && gameViewport.getHeight() != 0.f;

        Viewport mapped;
        // Begins clamp at 0 and ends at the content size; a mapped end of 1100 on content 1024
        // wide becomes 1024.
        mapped.begin.x = std::max( s_mapAxis( carried.begin.x, gameViewport.begin.x, gameViewport.end.x, width ), 0.f );
        mapped.begin.y = std::max( s_mapAxis( carried.begin.y, gameViewport.begin.y, gameViewport.end.y, height ), 0.f );
        mapped.end.x = std::min( s_mapAxis( carried.end.x, gameViewport.begin.x, gameViewport.end.x, width ), width );
        mapped.end.y = std::min( s_mapAxis( carried.end.y, gameViewport.begin.y, gameViewport.end.y, height ), height );

        if( sized == false || Helper::isFiniteViewport( mapped ) == false )
        {
            // Logs once per run of failures; the flag resets on the next success.
            if( m_badViewport == false )
            {
                m_badViewport = true;

                LOGGER_ERROR( m_serviceProvider )("RenderViewport::updateViewport_ '%s' game viewport %f:%f-%f:%f in content %u:%u gives no viewport; the last one stays"
                    , m_name.c_str()
                    , gameViewport.begin.x
                    , gameViewport.begin.y
                    , gameViewport.end.x
                    , gameViewport.end.y
                    , contentResolution.getWidth()
                    , contentResolution.getHeight()
                    );
            }

            return;
        }

        m_badViewport = false;

        m_viewportWM = mapped;
    }
}
