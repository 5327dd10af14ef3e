#include "Scene/Node/Node.h"
#include "Scene/Join/Join.h"
#include "Scene/Node/DepthGuard.h"
#include "Scene/Layer/Layer.h"

#include "Interface/Scene/NodeServiceInterface.h"
#include "Interface/Render/RenderCameraInterface.h"
#include "Interface/Render/RenderServiceInterface.h"
#include "Interface/Render/RenderVertex2D.h"
#include "Interface/Script/ScriptServiceInterface.h"

#include "Kernel/Eventable/EventId.h"

#include "Kernel/Log/Logger.h"
#include "Foundation/tessel/intrusive_slug.h"

#include <algorithm>

namespace Tavik
{
    namespace
    {
        constexpr std::uint32_t s_debugMaskBoundingBox = 4;
        constexpr std::uint32_t s_debugLineColor = 0xff00ff00;

        // Out of line, so that a leaf goes through a hook that walks the children without the
        // frame the walk sets up.
        template<class F>
        [[gnu::noinline]] void s_foreachChildren( Node * _node, F _f )
        {
            _node->foreachChildren( _f );
        }

        // A node destroyed while busy inside one of its own operations is parked until the next
        // scene switch. Out of line, so that ending one that is not busy sets up no frame.
        [[gnu::noinline]] void s_parkBusy( Node * _node )
        {
            ServiceProviderInterface * serviceProvider = _node->Node::getServiceProvider();

            NodeServiceInterface * nodeService = Helper::getService<NodeServiceInterface>( serviceProvider );

            if( nodeService != nullptr )
            {
                nodeService->addHomeless( _node );
            }
            else
            {
                LOGGER_ERROR( serviceProvider )("Node::destroy %s busy node without node service, only released"
                    , _node->getName().c_str()
                    );
            }

            _node->release();
        }

        // Says why _parent's _method refused _child: a null one (_which names it among several),
        // or _parent itself or one of its ancestors. Out of line, so that adding sets up no
        // frame for it.
        [[gnu::noinline]] void s_logInvalidAdd( const Node * _parent, const Node * _child, const char * _method, const char * _which )
        {
            ServiceProviderInterface * serviceProvider = _parent->Node::getServiceProvider();

            if( _child == nullptr )
            {
                LOGGER_ERROR( serviceProvider )("%s '%s' invalid add NULL node%s"
                    , _method
                    , _parent->getName().c_str()
                    , _which
                    );

                return;
            }

            LOGGER_ERROR( serviceProvider )("%s '%s' invalid add '%s': the node itself or its ancestor"
                , _method
                , _parent->getName().c_str()
                , _child->getName().c_str()
                );
        }
    }

    void NodeJoins::addJoin_( Join * _join )
    {
        if( m_joins == nullptr )
        {
            m_joins = new TVectorJoins();
        }

        m_joins->push_back( _join );
    }

    void NodeJoins::removeJoin_( const Join * _join )
    {
        if( m_joins == nullptr )
        {
            return;
        }

        TVectorJoins::iterator it = std::find( m_joins->begin(), m_joins->end(), _join );

        if( it != m_joins->end() )
        {
            m_joins->erase( it );
        }
    }

    Node::Node()
    {
        this->followAffectorsHeld_( &m_affected );
        this->followPersonalTransparent_( &m_personalTransparentWalk );
    }

    Node::~Node()
    {
        // A node deleted while still placed must not leave a dangling element behind.
        if( m_parent != nullptr && this->TListChildren::linked_type::is_linked() == true )
        {
            m_parent->m_children.erase( this );
        }

        m_parent = nullptr;

        // The children are not told: they are owned elsewhere by now. A destroyed node has none
        // left, and its empty list has nothing to clear.
        if( m_children.empty() == false )
        {
            for( Node * child = m_children.front(); child != nullptr; child = nextChild_( m_children, child ) )
            {
                child->m_parent = nullptr;
            }

            m_children.clear();
        }

        // A join never reaches a freed node: each one still tying this node lets go of it.
        if( this->hasJoins_() == true )
        {
            for( Join * join : *m_joins )
            {
                join->forgetNode_( this );
            }

            m_joins->clear();
        }
    }

    void Node::destroy()
    {
        if( m_depth > 0 )
        {
            s_parkBusy( this );

            return;
        }

        Factorable::destroy();
    }

    void Node::_destroy()
    {
        // A subtree never compiled has nothing to release. Under a destroy walk the parent's
        // release took the whole subtree down already; a node a hook brought back meanwhile is
        // released again, with what hangs below it.
        if( m_releaseWalk == true && (m_destroyWalk == false || m_compiled == true || m_active == true) )
        {
            this->release();
        }

        m_destroyWalk = false;

        // Affectors added while the node was inactive end here, while the node is whole.
        if( m_affected == true )
        {
            this->stopAllAffectors();
        }

        if( m_children.empty() == false )
        {
            this->destroyChildrenWalk_();
        }

        if( m_parent != nullptr )
        {
            Node * parent = m_parent;

            this->deactivate();

            if( m_parent == parent )
            {
                parent->removeChild_( this );
            }
        }

        if( this->isEmbed() == true )
        {
            this->unwrap();
        }
    }

    void Node::visit( Visitor * _visitor )
    {
        ConcreteVisitor<Node> * concrete = dynamic_cast<ConcreteVisitor<Node> *>(_visitor);

        if( concrete == nullptr )
        {
            return;
        }

        concrete->accept( this );
    }

    void Node::visitChildren( Visitor * _visitor )
    {
        this->visit( _visitor );

        this->foreachChildren( [_visitor]( Node * _child )
        {
            _child->visitChildren( _visitor );
        } );
    }

    void Node::setLayer( Layer * _layer )
    {
        m_layer = _layer;

        if( m_children.empty() == false )
        {
            s_foreachChildren( this, [_layer]( Node * _child )
            {
                _child->setLayer( _layer );
            } );
        }
    }

    Scene * Node::getScene()
    {
        // A node directly under a scene, with no layer between, reaches none.
        if( m_layer == nullptr )
        {
            return nullptr;
        }

        return m_layer->getScene();
    }

    inline void Node::renderWalk_( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, std::uint32_t _debugMask )
    {
        if( m_renderable == false )
        {
            return;
        }

        const RenderViewportInterface * viewport = _viewport;
        const RenderCameraInterface * camera = _camera;

        if( m_ownView == true )
        {
            viewport = m_renderViewport != nullptr ? m_renderViewport : _viewport;
            camera = m_renderCamera != nullptr ? m_renderCamera : _camera;
        }

        bool drawSelf = m_localHide == false && m_personalTransparentWalk == false;

        if( drawSelf == true )
        {
            this->_render( viewport, camera );
        }

        // Most nodes are leaves: they go back without setting up a walk.
        if( m_children.empty() == false )
        {
            this->renderChildren_( viewport, camera, _debugMask );
        }

        if( _debugMask != 0 && drawSelf == true )
        {
            this->_debugRender( viewport, camera, _debugMask );
        }
    }

    void Node::render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, std::uint32_t _debugMask )
    {
        this->renderWalk_( _viewport, _camera, _debugMask );
    }

    void Node::renderChildren_( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, std::uint32_t _debugMask )
    {
        // Called with at least one child. Every link up to the list's own is a child: no step
        // needs a test for null. Node types that draw their subtree their own way override
        // render; for the rest the call is the walk above, made in this loop.
        const TListChildren::linked_type * end = &m_children;
        Node * child = m_children.front();

        for( ;; )
        {
            child->render( _viewport, _camera, _debugMask );

            TListChildren::linked_type * next = child->TListChildren::linked_type::m_next;

            if( next == end )
            {
                break;
            }

            child = &static_cast<Node &>(*next);
        }
    }

    void Node::_render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera )
    {
        (void)_viewport;
        (void)_camera;
    }

    void Node::_hide( bool _value )
    {
        (void)_value;

        this->updateRenderable_();
    }

    void Node::_debugRender( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, std::uint32_t _debugMask )
    {
        if( (_debugMask & s_debugMaskBoundingBox) == 0 )
        {
            return;
        }

        RenderServiceInterface * renderService = Helper::getService<RenderServiceInterface>( m_serviceProvider );

        if( renderService == nullptr )
        {
            return;
        }

        RenderVertex2D * vertices = renderService->getDebugRenderVertex2D( 8 );

        if( vertices == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Node::_debugRender %s debug vertex overflow"
                , m_name.c_str()
                );

            return;
        }

        const mt::box2f & box = this->getBoundingBox();

        const mt::vec2f corners[8] = {
            {box.minimum.x, box.minimum.y}, {box.maximum.x, box.minimum.y},
            {box.maximum.x, box.minimum.y}, {box.maximum.x, box.maximum.y},
            {box.maximum.x, box.maximum.y}, {box.minimum.x, box.maximum.y},
            {box.minimum.x, box.maximum.y}, {box.minimum.x, box.minimum.y}
        };

        for( std::uint32_t index = 0; index != 8; ++index )
        {
            RenderVertex2D & vertex = vertices[index];

            vertex.position = mt::vec3f( corners[index].x, corners[index].y, 0.f );
            vertex.color = s_debugLineColor;
            vertex.uv = mt::vec2f( 0.f, 0.f );
            vertex.uv2 = mt::vec2f( 0.f, 0.f );
        }

        renderService->addRenderLine( _viewport, _camera, renderService->getDebugMaterial(), vertices, 8, nullptr );
    }

    bool Node::isActivate() const
    {
        return m_active;
    }

    Eventable * Node::getEventable()
    {
        return this;
    }

    Scriptable * Node::getScriptable()
    {
        return this;
    }

    void Node::_invalidateColor()
    {
        if( m_children.empty() == false )
        {
            s_foreachChildren( this, []( Node * _child )
            {
                _child->invalidateColor();
            } );
        }

        this->updateRenderable_();
    }

    bool Node::_hasChildren( const tessel::const_string & _name, bool _recursive ) const
    {
        (void)_name;
        (void)_recursive;

        return false;
    }

    Node * Node::_findChildren( const tessel::const_string & _name, bool _recursive ) const
    {
        (void)_name;
        (void)_recursive;

        return nullptr;
    }

    void Node::_changeParent( Node * _oldParent, Node * _newParent )
    {
        (void)_oldParent;
        (void)_newParent;
    }

    void Node::_addChildren( Node * _child )
    {
        (void)_child;
    }

    void Node::_removeChildren( Node * _child )
    {
        (void)_child;
    }

    MousePickerTrapInterface * Node::getPickerTrap()
    {
        return nullptr;
    }

    bool Node::_activate()
    {
        return this->activateGlobalHandle();
    }

    void Node::_afterActivate()
    {
    }

    void Node::_deactivate()
    {
        if( this->deactivateGlobalHandle() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Node::_deactivate %s:%s invalid deactivate global handle"
                , m_type.c_str()
                , m_name.c_str()
                );
        }

        this->stopAllAffectors();
    }

    bool Node::activateHook_()
    {
        if( this->_activate() == true )
        {
            return true;
        }

        // A type's hook may fail after the base registered the global handlers; the node stays
        // inactive, so it must not hear global input.
        this->deactivateGlobalHandle();

        return false;
    }

    void Node::_afterDeactivate()
    {
    }

    bool Node::_renderableQuery( bool _value )
    {
        (void)_value;

        return true;
    }

    bool Node::compile()
    {
        this->markReleaseWalk_();

        bool successful = Resource::compile();

        this->updateRenderable_();

        return successful;
    }

    void Node::release()
    {
        // Nothing here or below was ever compiled or active: there is nothing to release.
        if( m_releaseWalk == false )
        {
            return;
        }

        DepthGuard depth( m_depth );

        if( m_active == true )
        {
            this->deactivate();
        }

        this->foreachChildren( []( Node * _child )
        {
            if( _child->m_releaseWalk == true )
            {
                _child->release();
            }
        } );

        Resource::release();

        this->updateRenderable_();
    }

    void Node::_recompile()
    {
        this->updateRenderable_();

        if( m_enable == false || m_active == true )
        {
            return;
        }

        if( this->compile() == false || m_active == true )
        {
            return;
        }

        if( this->activateHook_() == false )
        {
            return;
        }

        DepthGuard depth( m_depth );

        this->activateSteps_();
    }

    void Node::_uncompile()
    {
        this->updateRenderable_();

        if( m_enable == true && m_active == true )
        {
            this->deactivate();
        }
    }

    void Node::_freeze( bool _value )
    {
        this->foreachChildren( [_value]( Node * _child )
        {
            _child->_freeze( _value );
        } );
    }

    inline void Node::updateWalk_( float _current, float _timing )
    {
        if( m_active == false || m_freeze == true )
        {
            return;
        }

        DepthGuard depth( m_depth );

        this->_update( _current, _timing );

        if( m_affected == true )
        {
            this->updateAffectors( _current, _timing );
        }

        // Most nodes are leaves: they go back without setting up a walk.
        if( m_children.empty() == false )
        {
            this->updateChildren_( _current, _timing );
        }
    }

    void Node::update( float _current, float _timing )
    {
        this->updateWalk_( _current, _timing );
    }

    void Node::updateChildren_( float _current, float _timing )
    {
        this->foreachChildren( [_current, _timing]( Node * _child )
        {
            _child->updateWalk_( _current, _timing );
        } );
    }

    void Node::_update( float _current, float _timing )
    {
        (void)_current;
        (void)_timing;
    }

    ScriptObject * Node::_embedded()
    {
        ScriptServiceInterface * scriptService = Helper::getService<ScriptServiceInterface>( m_serviceProvider );

        if( scriptService == nullptr )
        {
            return nullptr;
        }

        return scriptService->wrap( m_type, this );
    }

    void Node::_embedding( ScriptObject * _embed )
    {
        (void)_embed;
    }

    void Node::_setEventListener( ScriptObject * _kwds )
    {
        // The global handlers of the node (the global handle adapter raises them).
        const std::int32_t events[] = {
            EVENT_GLOBAL_MOUSE_BUTTON,
            EVENT_GLOBAL_MOUSE_BUTTON2,
            EVENT_GLOBAL_MOUSE_BUTTON_BEGIN,
            EVENT_GLOBAL_MOUSE_BUTTON_END,
            EVENT_GLOBAL_MOUSE_MOVE,
            EVENT_GLOBAL_MOUSE_WHEEL,
            EVENT_GLOBAL_KEY,
            EVENT_GLOBAL_KEY2
        };

        this->registerEvents( events, sizeof( events ) / sizeof( events[0] ), _kwds );
    }

    void Node::setEventListener( ScriptObject * _kwds )
    {
        if( _kwds == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Node %s setEventListener wait kwds"
                , m_name.c_str()
                );

            return;
        }

        this->_setEventListener( _kwds );
    }

    void Node::removeEventListener()
    {
        this->_setEventListener( nullptr );
    }

    void Node::_updateBoundingBox( mt::box2f & _boundingBox )
    {
        const mt::mat4f & world = this->getWorldMatrix();

        _boundingBox.minimum = mt::vec2f( world.v3.x, world.v3.y );
        _boundingBox.maximum = mt::vec2f( world.v3.x, world.v3.y );
    }

    void Node::activateSteps_()
    {
        m_active = true;

        this->updateRenderable_();

        this->foreachChildren( []( Node * _child )
        {
            _child->activate();
        } );

        // A hook may have deactivated the node meanwhile; it then hears no after-activation.
        if( m_active == false )
        {
            return;
        }

        m_afterActive = true;

        this->_afterActivate();
    }

    bool Node::compileAndActivate_()
    {
        if( this->compile() == false )
        {
            return false;
        }

        if( m_active == true )
        {
            return true;
        }

        if( this->activateHook_() == false )
        {
            return false;
        }

        DepthGuard depth( m_depth );

        this->activateSteps_();

        return m_active;
    }

    bool Node::activate()
    {
        if( m_enable == false )
        {
            return true;
        }

        return this->compileAndActivate_();
    }

    void Node::deactivate()
    {
        if( m_active == false || m_deactivating == true )
        {
            return;
        }

        if( m_afterActive == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Node::deactivate %s invalid deactivate in 'activate state'"
                , m_name.c_str()
                );
        }

        m_deactivating = true;

        DepthGuard depth( m_depth );

        m_afterActive = false;

        this->_deactivate();

        this->foreachChildren( []( Node * _child )
        {
            _child->deactivate();
        } );

        m_active = false;
        m_deactivating = false;

        this->_afterDeactivate();

        this->updateRenderable_();
    }

    bool Node::enable()
    {
        if( m_active == true )
        {
            return true;
        }

        m_enable = true;

        // Waits for the parent's activation.
        if( m_parent != nullptr && m_parent->m_active == false )
        {
            return true;
        }

        return this->compileAndActivate_();
    }

    void Node::disable()
    {
        DepthGuard depth( m_depth );

        this->deactivate();

        m_enable = false;
    }

    void Node::freeze( bool _value )
    {
        if( m_freeze == _value )
        {
            return;
        }

        m_freeze = _value;

        this->_freeze( _value );
    }

    bool Node::isAncestorOrSelf_( const Node * _node ) const
    {
        // A node with no children is nobody's ancestor: only the walk up from here finds it.
        if( _node != this && _node->m_children.empty() == true )
        {
            return false;
        }

        for( const Node * it = this; it != nullptr; it = it->m_parent )
        {
            if( it == _node )
            {
                return true;
            }
        }

        return false;
    }

    void Node::addChildren_( TListChildren::linked_type * _position, Node * _child )
    {
        // A parent met again after a while (the first child of one made long ago) misses on
        // the three lines joining reads of it: asked for together, they arrive together.
        this->prefetchJoinAt_( this );

        // A tree made level by level gives the next sibling its children next: one becoming a
        // parent asks for that sibling's lines while the rest of its own children are made.
        if( m_children.empty() == true && m_parent != nullptr )
        {
            const TListChildren::linked_type * sibling = this->TListChildren::linked_type::m_next;

            if( sibling != nullptr && sibling != static_cast<const TListChildren::linked_type *>(&m_parent->m_children) )
            {
                this->prefetchJoinAt_( static_cast<const Node *>(sibling) );
            }
        }

        DepthGuard depth( _child->m_depth );

        if( _child->m_parent == this )
        {
            if( _position == _child )
            {
                return;
            }

            m_children.erase( _child );
            m_children.insert( _position, _child );
        }
        else
        {
            if( _child->m_parent != nullptr )
            {
                _child->m_parent->removeChild_( _child );
            }

            Node * oldParent = _child->m_parent;

            m_children.insert( _position, _child );

            _child->setLayer( m_layer );

            _child->m_parent = this;
            _child->joinRelation_( this );

            if( _child->m_releaseWalk == true )
            {
                this->markReleaseWalk_();
            }

            _child->_changeParent( oldParent, this );
        }

        this->_addChildren( _child );

        if( m_active == true && _child->m_active == false )
        {
            _child->activate();
        }
        else if( m_active == false && _child->m_active == true )
        {
            _child->deactivate();
        }

        _child->invalidateWorldMatrix();
        _child->invalidateColor();
    }

    bool Node::addChildren( Node * _child )
    {
        if( _child == nullptr || this->isAncestorOrSelf_( _child ) == true )
        {
            s_logInvalidAdd( this, _child, "Node::addChildren", "" );

            return false;
        }

        this->addChildren_( &m_children, _child );

        return true;
    }

    bool Node::addChildrenFront( Node * _child )
    {
        if( _child == nullptr || this->isAncestorOrSelf_( _child ) == true )
        {
            s_logInvalidAdd( this, _child, "Node::addChildrenFront", "" );

            return false;
        }

        Node * front = m_children.front();

        TListChildren::linked_type * position = front != nullptr ? static_cast<TListChildren::linked_type *>(front) : &m_children;

        this->addChildren_( position, _child );

        return true;
    }

    bool Node::addChildrenAfter( Node * _child, Node * _after )
    {
        if( _child == nullptr )
        {
            s_logInvalidAdd( this, nullptr, "Node::addChildrenAfter", " (node)" );

            return false;
        }

        if( _after == nullptr )
        {
            s_logInvalidAdd( this, nullptr, "Node::addChildrenAfter", " (after)" );

            return false;
        }

        if( _after->m_parent != this )
        {
            return false;
        }

        if( this->isAncestorOrSelf_( _child ) == true )
        {
            s_logInvalidAdd( this, _child, "Node::addChildrenAfter", "" );

            return false;
        }

        this->addChildren_( _after, _child );

        return true;
    }

    void Node::removeChild_( Node * _child )
    {
        this->_removeChildren( _child );

        _child->m_parent = nullptr;
        _child->setRelationTransformation( nullptr );

        _child->_changeParent( this, nullptr );

        _child->setLayer( nullptr );

        m_children.erase( _child );
    }

    bool Node::removeChildren( Node * _child )
    {
        if( _child == nullptr )
        {
            return false;
        }

        // The node is stopped before its parent is looked at: one asked of the wrong parent
        // ends inactive where it is.
        _child->deactivate();

        if( _child->m_parent != this )
        {
            return false;
        }

        this->removeChild_( _child );

        return true;
    }

    bool Node::removeFromParent()
    {
        if( m_parent == nullptr )
        {
            return true;
        }

        Node * parent = m_parent;

        this->deactivate();

        if( m_parent != parent )
        {
            return false;
        }

        parent->removeChild_( this );

        return true;
    }

    void Node::removeAllChild()
    {
        this->foreachChildren( [this]( Node * _child )
        {
            _child->deactivate();

            if( _child->m_parent != this )
            {
                return;
            }

            _child->m_parent = nullptr;
            _child->setRelationTransformation( nullptr );

            _child->_changeParent( this, nullptr );

            _child->setLayer( nullptr );

            m_children.erase( _child );
        } );

        // Children placed in front of the walk meanwhile leave too, not half-linked.
        while( m_children.empty() == false )
        {
            Node * child = m_children.front();

            child->m_parent = nullptr;
            child->setRelationTransformation( nullptr );

            m_children.erase( child );
        }
    }

    void Node::destroyChildrenWalk_()
    {
        // The children go with this node: their world matrices are not invalidated on the way
        // out, and each one is released once, by the walk that visits it.
        // Each child leaves the list before it goes, so the first one is always the next to
        // go: the walk takes the front until the list is empty. That visits what a walk with a
        // place marker would (children added anywhere meanwhile, none that left), and sets up
        // no marker that every erase below would have to check, however deep the tree.
        Node * front = m_children.front();

        if( front == nullptr )
        {
            return;
        }

        // The place among the related ones, in join order, of the child after the next one to
        // go: children that joined in the order they are listed are met there.
        std::uint32_t slot = 1;

        this->prefetchAhead_( front, slot );

        for( Node * child = front; child != nullptr; child = m_children.front() )
        {
            child->m_parent = nullptr;
            child->leaveRelation_();

            child->_changeParent( this, nullptr );

            m_children.erase( child );

            // Asked for while this child goes, with what hangs below it: the lines of the next
            // one's first child, which its own walk starts with, and those of the one after it.
            // The next one's own were asked for a child ago.
            Node * next = m_children.front();

            if( next != nullptr )
            {
                this->prefetchAhead_( next, ++slot );
            }

            child->m_destroyWalk = child->m_depth <= 0;

            child->destroy();
        }
    }

    void Node::prefetchAhead_( const Node * _child, std::uint32_t _slot ) const
    {
        Node * grandchild = _child->m_children.front();

        if( grandchild != nullptr )
        {
            this->prefetchEndAt_( grandchild );
        }

        std::uint32_t size;
        Transformation3D * const * slots = m_related.slots( size );

        if( _slot >= size || slots[_slot] == nullptr )
        {
            return;
        }

        // The node a related transformation belongs to begins where this node's transformation
        // lies from this node; one that is no node's only wastes the hint.
        std::uintptr_t self = reinterpret_cast<std::uintptr_t>(this);
        std::uintptr_t transformation = reinterpret_cast<std::uintptr_t>(static_cast<const Transformation3D *>(this)) - self;

        this->prefetchEndAt_( reinterpret_cast<const void *>(reinterpret_cast<std::uintptr_t>(slots[_slot]) - transformation) );
    }

    void Node::markReleaseWalk_()
    {
        // Every parent of a marked node is marked: the climb stops at the first one.
        for( Node * it = this; it != nullptr && it->m_releaseWalk == false; it = it->m_parent )
        {
            it->m_releaseWalk = true;
        }
    }

    void Node::destroyAllChild()
    {
        this->foreachChildren( [this]( Node * _child )
        {
            _child->m_parent = nullptr;
            _child->setRelationTransformation( nullptr );

            _child->_changeParent( this, nullptr );

            m_children.erase( _child );

            _child->destroy();
        } );
    }

    Node * Node::findChildren( const tessel::const_string & _name, bool _recursive ) const
    {
        for( Node * child = m_children.front(); child != nullptr; child = nextChild_( m_children, child ) )
        {
            if( child->getName() == _name )
            {
                return child;
            }
        }

        if( _recursive == true )
        {
            for( Node * child = m_children.front(); child != nullptr; child = nextChild_( m_children, child ) )
            {
                Node * found = child->findChildren( _name, true );

                if( found != nullptr )
                {
                    return found;
                }
            }
        }

        return this->_findChildren( _name, _recursive );
    }

    bool Node::hasChildren( const tessel::const_string & _name, bool _recursive ) const
    {
        for( Node * child = m_children.front(); child != nullptr; child = nextChild_( m_children, child ) )
        {
            if( child->getName() == _name )
            {
                return true;
            }
        }

        if( _recursive == true )
        {
            for( Node * child = m_children.front(); child != nullptr; child = nextChild_( m_children, child ) )
            {
                if( child->hasChildren( _name, true ) == true )
                {
                    return true;
                }
            }
        }

        return this->_hasChildren( _name, _recursive );
    }

    const RenderViewportInterface * Node::getRenderViewportInheritance() const
    {
        for( const Node * it = this; it != nullptr; it = it->m_parent )
        {
            const RenderViewportInterface * viewport = it->getRenderViewport();

            if( viewport != nullptr )
            {
                return viewport;
            }
        }

        return nullptr;
    }

    const RenderCameraInterface * Node::getRenderCameraInheritance() const
    {
        for( const Node * it = this; it != nullptr; it = it->m_parent )
        {
            const RenderCameraInterface * camera = it->getRenderCamera();

            if( camera != nullptr )
            {
                return camera;
            }
        }

        return nullptr;
    }

    mt::vec3f Node::getWorldPosition() const
    {
        const mt::mat4f & world = this->getWorldMatrix();

        return mt::vec3f( world.v3.x, world.v3.y, world.v3.z );
    }

    mt::vec2f Node::getCameraPosition( const RenderCameraInterface * _camera ) const
    {
        if( m_layer != nullptr )
        {
            mt::vec2f position;
            m_layer->calcScreenPosition( position, _camera, this );

            return position;
        }

        const mt::mat4f & world = this->getWorldMatrix();

        return mt::vec2f( world.v3.x, world.v3.y );
    }

    const ColourValue & Node::getWorldColor()
    {
        if( m_parent == nullptr )
        {
            return this->getLocalColor();
        }

        if( m_invalidateColor == false )
        {
            return this->getWorldColorMade_();
        }

        const ColourValue & parentColor = m_parent->getWorldColor();

        return this->updateWorldColor( parentColor );
    }

    void Node::calcTotalColor( ColourValue & _color )
    {
        _color = this->getWorldColor();

        _color *= this->getPersonalColor();
    }

    bool Node::isSolidColor()
    {
        float alpha = this->getWorldColor().getA() * this->getPersonalAlpha();

        return alpha == 1.f;
    }
}
