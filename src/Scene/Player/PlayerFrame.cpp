// Player: the tick of a frame and its render.

#include "Scene/Player/Player.h"

#include "Interface/Input/GlobalHandleSystemInterface.h"
#include "Interface/Input/MousePickerSystemInterface.h"
#include "Interface/Kernel/ModuleServiceInterface.h"
#include "Interface/Platform/ApplicationInterface.h"
#include "Interface/Render/RenderServiceInterface.h"
#include "Interface/Scene/ScheduleManagerInterface.h"
#include "Interface/Scene/TimingManagerInterface.h"
#include "Interface/Text/TextFieldInterface.h"

#include "Scene/JoinManager/JoinManager.h"
#include "Scene/Node/Node.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <algorithm>

namespace Tavik
{
    float Player::getTime() const
    {
        return m_time;
    }

    // Input systems are refreshed before the tick. This always returns true.
    bool Player::beginUpdate()
    {
        if( m_mousePickerSystem != nullptr )
        {
            m_mousePickerSystem->update();
        }

        if( m_globalHandleSystem != nullptr )
        {
            m_globalHandleSystem->update();
        }

        return true;
    }

    // When the summed timings reach 1000, the render service's frame count becomes m_fps and is
    // reset. The sum then loses whole steps of 1000. For example, 990 + 16 = 1006 leaves 6, and a
    // single long tick of 2500 leaves 500 with one fps reading for the whole span.
    void Player::tick( float _timing )
    {
        m_fpsTiming += _timing;

        if( m_fpsTiming >= 1000.f )
        {
            RenderServiceInterface * renderService = Helper::getService<RenderServiceInterface>( m_serviceProvider );

            if( renderService != nullptr )
            {
                m_fps = renderService->getDebugInfo().frameCount;
                renderService->resetFrameCount();
            }

            while( m_fpsTiming >= 1000.f )
            {
                m_fpsTiming -= 1000.f;
            }
        }

        // Every listener in this tick gets the same time, the value from before the tick. m_time
        // advances only at the end.
        float current = m_time;

        // The cameras and the arrow update before the scene.
        Node * nodes[] = {m_camera, m_arrowCamera, m_arrow, m_scene};

        for( Node * node : nodes )
        {
            if( node != nullptr )
            {
                node->update( current, _timing );
            }
        }

        // The joins update after the nodes have moved in this tick.
        if( m_joins != nullptr )
        {
            m_joins->update();
        }

        if( m_scheduleManager != nullptr )
        {
            m_scheduleManager->update( current, _timing );
        }

        if( m_scheduleManagerGlobal != nullptr )
        {
            m_scheduleManagerGlobal->update( current, _timing );
        }

        // A listener may create or destroy schedulers meanwhile: destroyed ones leave a hole
        // that is closed after the walk, new ones are met in it.
        m_updatingSchedulers = true;

        // This uses an index, not iterators, because createSchedulerManager's push_back during the
        // walk can reallocate. Re-reading size() also means that schedulers added now are updated
        // this tick.
        for( TVectorScheduleManagers::size_type index = 0; index != m_schedulers.size(); ++index )
        {
            ScheduleManagerInterface * scheduler = m_schedulers[index];

            if( scheduler != nullptr )
            {
                scheduler->update( current, _timing );
            }
        }

        m_updatingSchedulers = false;

        // The holes left by destroySchedulerManager are closed once the flag is off. Order among
        // the remaining schedulers is kept.
        m_schedulers.erase( std::remove( m_schedulers.begin(), m_schedulers.end(), nullptr ), m_schedulers.end() );

        if( m_affectorable != nullptr )
        {
            m_affectorable->updateAffectors( current, _timing );
        }

        if( m_affectorableGlobal != nullptr )
        {
            m_affectorableGlobal->updateAffectors( current, _timing );
        }

        if( m_timingManager != nullptr )
        {
            m_timingManager->update( current, _timing );
        }

        if( m_timingManagerGlobal != nullptr )
        {
            m_timingManagerGlobal->update( current, _timing );
        }

        ModuleServiceInterface * moduleService = Helper::getService<ModuleServiceInterface>( m_serviceProvider );

        if( moduleService != nullptr )
        {
            moduleService->update( current, _timing );
        }

        m_time += _timing;
    }

    // Nothing at all is drawn while a scene change is pending. Without an application the debug
    // mask is 0.
    void Player::render()
    {
        if( m_changeScene == true )
        {
            return;
        }

        ApplicationInterface * application = Helper::getService<ApplicationInterface>( m_serviceProvider );

        std::uint32_t debugMask = application != nullptr ? application->getDebugMask() : 0;

        if( m_scene != nullptr )
        {
            m_scene->render( m_renderViewport, m_renderCamera, debugMask );
        }

        ModuleServiceInterface * moduleService = Helper::getService<ModuleServiceInterface>( m_serviceProvider );

        if( moduleService != nullptr )
        {
            moduleService->render( m_renderViewport, m_renderCamera, debugMask );
        }

        // An arrow that has a parent is skipped here. A free arrow draws through the arrow camera,
        // so a different render camera does not move it.
        if( m_arrow != nullptr && m_arrow->hasParent() == false )
        {
            m_arrow->render( m_renderViewport, cameraInterface_( m_arrowCamera ), debugMask );
        }

        // The overlay needs both a nonzero mode and a console node. Its text is rebuilt from
        // makeDebugText and passed as the single format argument each frame.
        if( m_debugText == 0 || m_debugConsole == nullptr )
        {
            return;
        }

        String text = this->makeDebugText();

        if( m_debugConsoleText != nullptr )
        {
            TVectorString args;
            args.push_back( text );

            m_debugConsoleText->setTextFormatArgs( args );
        }

        if( application != nullptr )
        {
            float aspect;
            Viewport viewport;
            application->getGameViewport( aspect, viewport );

            // Each frame the overlay is pinned to the begin corner of the game viewport, so it
            // follows that viewport as it changes.
            m_debugConsole->setLocalPosition( mt::vec3f( viewport.begin.x, viewport.begin.y, 0.f ) );
        }

        m_debugConsole->render( m_renderViewport, cameraInterface_( m_debugCamera ), debugMask );
    }
}
