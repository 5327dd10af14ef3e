// Player: switching to a scene and removing the current one, each done at the next update.

#include "Scene/Player/Player.h"

#include "Interface/Input/GlobalHandleSystemInterface.h"
#include "Interface/Input/MousePickerSystemInterface.h"
#include "Interface/Kernel/PrototypeServiceInterface.h"
#include "Interface/Scene/NodeServiceInterface.h"
#include "Interface/Scene/ScheduleManagerInterface.h"
#include "Interface/Scene/TimingManagerInterface.h"

#include "Scene/Join/Join.h"
#include "Scene/JoinManager/JoinManager.h"
#include "Scene/Node/Node.h"
#include "Scene/Scene/Scene.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <algorithm>

namespace Tavik
{
    // Only records the request; updateChangeScene_ carries it out on the next update. While a
    // switch is pending, a new request is refused with false, so the first name and flags win. A
    // null _callback leaves any stored callback in place.
    bool Player::setCurrentScene( const tessel::const_string & _name, bool _destroyOld, bool _destroyAfterSwitch, const SceneChangeCallbackInterfacePtr & _callback )
    {
        if( m_changeScene == true )
        {
            return false;
        }

        if( m_changeSceneName != _name )
        {
            m_changeSceneName = _name;
        }

        // Restart is chosen by name alone. Switching to "Menu" while "Menu" is current sets
        // m_restartScene, and the scene is still built again from its prototype at update time.
        if( m_scene != nullptr && m_scene->getName() == m_changeSceneName )
        {
            m_restartScene = true;
        }

        m_changeSceneDestroyOld = _destroyOld;
        m_changeSceneDestroyAfterSwitch = _destroyAfterSwitch;
        m_changeScene = true;

        // The cancelled removal is never carried out: its callback must not fire at a later one.
        m_removeScene = false;
        m_removeSceneCallback = nullptr;

        if( _callback != nullptr )
        {
            m_changeSceneCallback = _callback;
        }

        return true;
    }

    // Queues removal for the next update and drops any queued switch, so these two methods never
    // leave both requests pending at once. A second removal before the update is refused.
    bool Player::removeCurrentScene( const SceneRemoveCallbackInterfacePtr & _callback )
    {
        if( m_removeScene == true )
        {
            return false;
        }

        // The cancelled switch is never carried out: its callback must not fire at a later one.
        m_changeScene = false;
        m_changeSceneCallback = nullptr;

        m_removeScene = true;

        if( _callback != nullptr )
        {
            m_removeSceneCallback = _callback;
        }

        return true;
    }

    Node * Player::getCurrentScene() const
    {
        return m_scene;
    }

    // A pending switch is taken before a pending removal, and at most one of them is handled per
    // call.
    void Player::update()
    {
        if( m_changeScene == true )
        {
            this->updateChangeScene_();
        }
        else if( m_removeScene == true )
        {
            this->updateRemoveScene_();
        }
    }

    // The old scene is detached first: m_scene becomes null and the request is cleared. Callbacks
    // and scripts run below then see no current scene, and any switch they queue is accepted and
    // kept for the next update.
    void Player::updateChangeScene_()
    {
        Node * oldScene = m_scene;

        m_changeScene = false;
        m_scene = nullptr;

        // On restart the name is set back to the old scene's own name. The restart flag is cleared
        // only here.
        if( m_restartScene == true && oldScene != nullptr )
        {
            m_restartScene = false;

            if( m_changeSceneName != oldScene->getName() )
            {
                m_changeSceneName = oldScene->getName();
            }
        }

        this->leaveScene_();

        bool destroyOld = m_changeSceneDestroyOld;
        bool destroyAfterSwitch = m_changeSceneDestroyAfterSwitch;

        // _destroyAfterSwitch chooses whether the old scene is destroyed before or after homeless
        // nodes are cleared. With _destroyOld false, neither branch runs and the scene is held
        // instead.
        if( oldScene != nullptr && destroyOld == true && destroyAfterSwitch == false )
        {
            oldScene->destroy();
        }

        NodeServiceInterface * nodeService = Helper::getService<NodeServiceInterface>( m_serviceProvider );

        if( nodeService != nullptr )
        {
            nodeService->clearHomeless();
        }

        if( oldScene != nullptr && destroyOld == true && destroyAfterSwitch == true )
        {
            oldScene->destroy();
        }

        // A scene kept by the request stays as it is, only no longer current: it is neither
        // ticked nor drawn, and whatever it set up (handlers, sounds) goes on.
        if( oldScene != nullptr && destroyOld == false )
        {
            this->holdLeftScene_( oldScene );
        }

        if( m_joins != nullptr )
        {
            m_joins->removeAll();
        }

        // The callback is taken off the member before any call, so a callback that queues another
        // switch can store its own callback without this one overwriting it. This first call, with
        // null and false, tells it the old scene is gone.
        SceneChangeCallbackInterfacePtr callback = m_changeSceneCallback;
        m_changeSceneCallback = nullptr;

        if( callback != nullptr )
        {
            callback->onSceneChange( nullptr, false );
        }

        PrototypeServiceInterface * prototypeService = Helper::getService<PrototypeServiceInterface>( m_serviceProvider );

        Factorable * prototype = nullptr;

        if( prototypeService != nullptr )
        {
            // The new scene is always made fresh from the "Scene" prototype named
            // m_changeSceneName, even on a restart.
            prototype = prototypeService->generatePrototype( Helper::stringizeString( m_serviceProvider, "Scene" ), m_changeSceneName );
        }

        Node * scene = dynamic_cast<Node *>(prototype);

        // A prototype that is not a Node is destroyed here, because nothing else takes it.
        if( scene == nullptr && prototype != nullptr )
        {
            prototype->destroy();
        }

        // On failure the player is left with no current scene and the picker cleared, and the
        // callback hears null and false again.
        if( scene == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Player::updateChangeScene scene not found %s"
                , m_changeSceneName.c_str()
                );

            if( m_mousePickerSystem != nullptr )
            {
                m_mousePickerSystem->setScene( nullptr );
            }

            if( callback != nullptr )
            {
                callback->onSceneChange( nullptr, false );
            }

            return;
        }

        m_scene = scene;

        if( m_mousePickerSystem != nullptr )
        {
            m_mousePickerSystem->setScene( scene );
        }

        // The callback sees the new scene twice: with false before the scene and the arrow are
        // enabled, and with true after.
        if( callback != nullptr )
        {
            callback->onSceneChange( scene, false );
        }

        scene->enable();

        if( m_arrow != nullptr )
        {
            m_arrow->enable();
        }

        if( callback != nullptr )
        {
            callback->onSceneChange( scene, true );
        }
    }

    // Shared by switch and removal. It leaves the scene node itself alone.
    void Player::leaveScene_()
    {
        // What belonged to the scene being left: the arrow leaves it, and its scene-local
        // schedules, timings and affectors end.
        if( m_arrow != nullptr )
        {
            m_arrow->removeFromParent();
            m_arrow->disable();
        }

        if( m_scheduleManager != nullptr )
        {
            m_scheduleManager->removeAll();
        }

        if( m_timingManager != nullptr )
        {
            m_timingManager->removeAll( false );
        }

        if( m_affectorable != nullptr )
        {
            m_affectorable->stopAllAffectors();
        }
    }

    // Unlike a switch, removal also clears the global handlers and never destroys the scene. The
    // scene is released and held, and destroyLeftScenes_ destroys it later if it still has no
    // parent. The picker is reset and the callback fires even when no scene was current.
    void Player::updateRemoveScene_()
    {
        m_removeScene = false;

        if( m_scene != nullptr )
        {
            this->leaveScene_();

            if( m_globalHandleSystem != nullptr )
            {
                m_globalHandleSystem->clear();
            }

            NodeServiceInterface * nodeService = Helper::getService<NodeServiceInterface>( m_serviceProvider );

            if( nodeService != nullptr )
            {
                nodeService->clearHomeless();
            }

            // Released, not destroyed: a script may still hold it.
            Node * scene = m_scene;
            m_scene = nullptr;

            scene->release();

            this->holdLeftScene_( scene );

            if( m_joins != nullptr )
            {
                m_joins->removeAll();
            }
        }

        if( m_mousePickerSystem != nullptr )
        {
            m_mousePickerSystem->setScene( nullptr );
        }

        SceneRemoveCallbackInterfacePtr callback = m_removeSceneCallback;
        m_removeSceneCallback = nullptr;

        if( callback != nullptr )
        {
            callback->onSceneRemove();
        }
    }

    // Each kept scene gets a Join with the scene at both ends, used only as a hold. The prune
    // below relies on its getLeft reading null once the scene has been destroyed.
    void Player::holdLeftScene_( Node * _scene )
    {
        // Holds of scenes already destroyed are dropped here, so that a game that keeps and
        // ends scenes all along does not pile them up.
        TVectorSceneHolds::iterator it_gone = std::remove_if( m_leftScenes.begin(), m_leftScenes.end(), []( const Join * _hold )
        {
            // Example: holds for A (alive), B (destroyed) and C (alive) end as A and C, and the
            // new hold is appended after them.
            if( _hold->getLeft() != nullptr )
            {
                return false;
            }

            delete _hold;

            return true;
        } );

        m_leftScenes.erase( it_gone, m_leftScenes.end() );

        Join * hold = new Join();
        hold->initialize( _scene, _scene, mt::vec2f( 0.f, 0.f ) );

        m_leftScenes.push_back( hold );
    }

    // Destroys every held scene that still exists and has no parent, then deletes all holds and
    // empties the list.
    void Player::destroyLeftScenes_()
    {
        // A scene destroyed here may take others with it: each hold is read again in turn. One
        // given a parent belongs to that parent's tree.
        for( Join * hold : m_leftScenes )
        {
            Node * scene = hold->getLeft();

            if( scene != nullptr && scene->hasParent() == false )
            {
                scene->destroy();
            }
        }

        // Holds are deleted in a second pass, after all the destroys, so no hold is freed while
        // the first loop may still read it.
        for( Join * hold : m_leftScenes )
        {
            delete hold;
        }

        m_leftScenes.clear();
    }

    // The current scene as a Scene, or null when there is none, when it is a Node of another type,
    // or when it is not active.
    Scene * Player::activeScene_() const
    {
        Scene * scene = dynamic_cast<Scene *>(m_scene);

        if( scene == nullptr || scene->isActivate() == false )
        {
            return nullptr;
        }

        return scene;
    }
}
