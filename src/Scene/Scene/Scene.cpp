/*
 * Routes application events through a tree of scenes. Each scene first offers the event to its own
 * script handler. Only when that handler is missing or returns false does it pass the event to its
 * direct child scenes, which repeat the same step. It also tracks the layers added as its children
 * and records the parent scene when it is attached, telling its script about the attachment.
 */
#include "Scene/Scene/Scene.h"

#include "Scene/Layer/Layer.h"

#include "Interface/Script/ScriptBindingInterface.h"

#include "Kernel/Eventable/EventCall.h"
#include "Kernel/Eventable/EventCallResult.h"
#include "Kernel/Scriptable/ScriptBinding.h"

namespace Tavik
{
    Scene::Scene()
        : m_parentScene( nullptr )
        , m_mainLayer( nullptr )
    {
    }

    Scene::~Scene() = default;

    Scene * Scene::getScene()
    {
        return this;
    }

    template<class F>
    void Scene::foreachSubScene_( F _f )
    {
        // Only direct children: sub-scenes below a layer hear nothing from here.
        this->foreachChildren( [&_f]( Node * _child )
        {
            Scene * scene = dynamic_cast<Scene *>(_child);

            if( scene == nullptr )
            {
                return;
            }

            _f( scene );
        } );
    }

    // Returns false when no handler is registered, so a scene without one always forwards the
    // event. Otherwise it returns the handler's boolean result, which starts as false.
    bool Scene::askApplicationEvent_( EventId _event, ScriptObject * _focus )
    {
        ScriptObject * callable = this->getEvent( _event );

        if( callable == nullptr )
        {
            return false;
        }

        EventCallResult call;
        call.initialize( m_serviceProvider, _event, callable );

        bool handled = false;

        if( _focus == nullptr )
        {
            call.callBool( handled, false, "()" );
        }
        else
        {
            call.callBool( handled, false, "(O)", _focus );
        }

        return handled;
    }

    void Scene::onAppMouseLeave()
    {
        if( this->askApplicationEvent_( EVENT_APP_MOUSE_LEAVE, nullptr ) == true )
        {
            return;
        }

        this->foreachSubScene_( []( Scene * _scene )
        {
            _scene->onAppMouseLeave();
        } );
    }

    void Scene::onAppMouseEnter()
    {
        if( this->askApplicationEvent_( EVENT_APP_MOUSE_ENTER, nullptr ) == true )
        {
            return;
        }

        this->foreachSubScene_( []( Scene * _scene )
        {
            _scene->onAppMouseEnter();
        } );
    }

    void Scene::onFocus( bool _focus )
    {
        ScriptBindingInterface * binding = ScriptBinding::get();

        // Without a script binding the focus value cannot be wrapped. The scene's own handler is
        // then skipped and the sub-scenes are told directly.
        if( binding != nullptr && this->askApplicationEvent_( EVENT_FOCUS, binding->getBool( _focus ) ) == true )
        {
            return;
        }

        this->foreachSubScene_( [_focus]( Scene * _scene )
        {
            _scene->onFocus( _focus );
        } );
    }

    void Scene::_changeParent( Node * _oldParent, Node * _newParent )
    {
        (void)_oldParent;

        // Taken out of its parent, the scene keeps its parent scene.
        if( _newParent == nullptr )
        {
            return;
        }

        // The parent scene is whatever the new parent's getScene returns; a Scene parent returns
        // itself.
        m_parentScene = _newParent->getScene();

        if( m_parentScene == nullptr )
        {
            return;
        }

        ScriptObject * callable = this->getEvent( EVENT_ON_SUB_SCENE );

        if( callable == nullptr )
        {
            return;
        }

        // The object passed is the parent scene's, not this scene's.
        ScriptObject * parentEmbed = m_parentScene->getEmbed();

        EventCall call;
        call.initialize( m_serviceProvider, EVENT_ON_SUB_SCENE, callable );
        call.call( "(O)", parentEmbed );
    }

    // Only Layer children are tracked, and each one gets this scene set. When several main layers
    // are added, the last one added becomes m_mainLayer.
    void Scene::_addChildren( Node * _child )
    {
        Layer * layer = dynamic_cast<Layer *>(_child);

        if( layer == nullptr )
        {
            return;
        }

        layer->setScene( this );

        if( layer->isMain() == true )
        {
            m_mainLayer = layer;
        }
    }

    void Scene::_removeChildren( Node * _child )
    {
        Layer * layer = dynamic_cast<Layer *>(_child);

        if( layer == nullptr )
        {
            return;
        }

        layer->setScene( nullptr );

        // Another layer made main meanwhile stays the main layer.
        if( layer->isMain() == true && m_mainLayer == layer )
        {
            m_mainLayer = nullptr;
        }
    }

    void Scene::_setEventListener( ScriptObject * _kwds )
    {
        Entity::_setEventListener( _kwds );

        // These four events are registered in addition to the Entity events, so a script can
        // supply handlers for them in _kwds.
        const std::int32_t events[] = {
            EVENT_APP_MOUSE_LEAVE,
            EVENT_APP_MOUSE_ENTER,
            EVENT_FOCUS,
            EVENT_ON_SUB_SCENE
        };

        this->registerEvents( events, sizeof( events ) / sizeof( events[0] ), _kwds );
    }

    // The scene itself draws nothing.
    void Scene::_render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera )
    {
        (void)_viewport;
        (void)_camera;
    }
}
