#pragma once

#include "Foundation/Identity/Identity.h"
#include "Foundation/Resource/Resource.h"
#include "Kernel/Eventable/Eventable.h"
#include "Kernel/Scriptable/Scriptable.h"
#include "Scene/GlobalHandleAdapter/GlobalHandleAdapter.h"
#include "Scene/Updatable/Updatable.h"
#include "Scene/Renderable/Renderable.h"
#include "Scene/BoundingBox/BoundingBox.h"
#include "Scene/Transformation3D/Transformation3D.h"
#include "Scene/Colorable/Colorable.h"
#include "Scene/Affectorable/Affectorable.h"
#include "Scene/Visitor/Visitor.h"

#include "Foundation/Factory/Factorable.h"
#include "Foundation/Math/vec2f.h"
#include "Foundation/tessel/intrusive_slug_linked.h"
#include "Foundation/tessel/intrusive_slug_list.h"

#include "Foundation/tessel/intrusive_slug.h"
#include "Foundation/tessel/stl_allocator.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    class ServiceProviderInterface;
    class RenderViewportInterface;
    class RenderCameraInterface;
    class Layer;
    class Scene;
    class MousePickerTrapInterface;
    class Join;

    class Node;

    // A node's bases are ordered by cache line: a frame's walks read one line of a leaf, making
    // and ending a node touch as few lines as they can, and a move of a parent writes one line
    // of each node below it. Which base or field lies on which line, and why, is the table of
    // tests/Scene/Node/NodeLayoutTest.cpp, which fails when a change moves one off its lines.

    // The flags the walks test on every node.
    class NodeWalkFlags
    {
    protected:
        NodeWalkFlags() noexcept
            : m_active( false )
            , m_freeze( false )
            , m_renderable( false )
            , m_affected( false )
            , m_personalTransparentWalk( false )
            , m_ownView( false )
        {
        }

        ~NodeWalkFlags() = default;

    protected:
        bool m_active;
        bool m_freeze;
        bool m_renderable;

        // May hold affectors: false only when the node's affector list is empty.
        bool m_affected;

        // Follows the colour's personal transparency: the node draws its children, not itself.
        bool m_personalTransparentWalk;

        // A viewport or a camera of its own is set.
        bool m_ownView;
    };

    // Operations of the node itself in progress; destruction waits while above 0.
    class NodeWalkDepth
    {
    protected:
        NodeWalkDepth() noexcept
            : m_depth( 0 )
        {
        }

        ~NodeWalkDepth() = default;

    protected:
        std::int32_t m_depth;
    };

    // The children, then what the walks read only now and then.
    class NodeWalkState
    {
    public:
        typedef tessel::intrusive_slug_list<Node> TListChildren;

    protected:
        NodeWalkState() noexcept
            : m_layer( nullptr )
            , m_parent( nullptr )
            , m_deactivating( false )
            , m_afterActive( false )
            , m_enable( true )
            , m_destroyWalk( false )
            , m_releaseWalk( false )
        {
        }

        ~NodeWalkState() = default;

    protected:
        // The walks read only the list's first word.
        TListChildren m_children;

        // Not read by the walks; beside the children, as adding a child reads the parent's layer
        // and changes its list.
        Layer * m_layer;
        Node * m_parent;

        bool m_deactivating;
        bool m_afterActive;
        bool m_enable;

        // Destroyed by its parent's destroy, which visits every node below one by one.
        bool m_destroyWalk;

        // This node or one below it was compiled once: a release must walk here. Never
        // cleared; a node that has it gives it to every parent it gets.
        bool m_releaseWalk;
    };

    // The joins that tie a node; they let go of it when it goes. Most nodes have none: the list
    // is made on the first join, so that a node keeps one word for it among what ending it
    // reads.
    class NodeJoins
    {
    public:
        typedef std::vector<Join *, tessel::stl_allocator<Join *>> TVectorJoins;

    protected:
        NodeJoins() noexcept
            : m_joins( nullptr )
        {
        }

        ~NodeJoins()
        {
            delete m_joins;
        }

        NodeJoins( const NodeJoins & ) = delete;
        NodeJoins & operator = ( const NodeJoins & ) = delete;

    protected:
        void addJoin_( Join * _join );
        void removeJoin_( const Join * _join );

        bool hasJoins_() const
        {
            return m_joins != nullptr && m_joins->empty() == false;
        }

    protected:
        TVectorJoins * m_joins;
    };

    // The viewport and camera of a node that has one of its own, and the services it reaches:
    // read now and then. A base of its own, with room behind it, that keeps the line a frame
    // reads of the transformation on a cache line. The viewport and camera are set only while
    // the node's own view flag is: making a node leaves them alone, and the first one set sets
    // the other too.
    class NodeViewPlace
    {
    protected:
        NodeViewPlace() noexcept
            : m_serviceProvider( nullptr )
        {
        }

        ~NodeViewPlace() = default;

    protected:
        const RenderViewportInterface * m_renderViewport;
        const RenderCameraInterface * m_renderCamera;
        ServiceProviderInterface * m_serviceProvider;

    private:
        [[maybe_unused]] unsigned char m_room[16];
    };

    // Base of every object in a scene. A scene is a tree of nodes: the first child is updated
    // and drawn first. Children lists may change from inside any walk over them (activation,
    // update, removal) without breaking it; render and search walk in plain order and must not
    // change the list.
    // Aligned to a cache line, and pools give node types blocks on lines, so that the order of
    // the bases holds line for line (the layout table above).
    class alignas( 64 ) Node
        : public Factorable
        , public Renderable
        , public NodeWalkFlags
        , public tessel::intrusive_slug_linked<Node>
        , public NodeWalkDepth
        , public NodeWalkState
        , public Scriptable
        , public Resource
        , public GlobalHandleAdapter
        , public Eventable
        , public Identity
        , public NodeJoins
        , public BoundingBox
        , public Affectorable
        , public Updatable
        , public Colorable
        , public NodeViewPlace
        , public Visitable
        , public Transformation3D
    {
    public:
        typedef NodeWalkState::TListChildren TListChildren;
        typedef NodeJoins::TVectorJoins TVectorJoins;

        // The lines making a node leaves unset, those of the colours and of the transformation's
        // members made on first use: the pool does not ask for them ahead. The layout table says
        // which they are.
        static constexpr std::uint64_t s_linesUnsetOnMake = (std::uint64_t( 1 ) << 5) | (std::uint64_t( 1 ) << 8) | (std::uint64_t( 1 ) << 9);

    public:
        Node();
        ~Node() override;

    public:
        void destroy() override;

    protected:
        void _destroy() override;

    public:
        void visit( Visitor * _visitor ) override;

        virtual void setLayer( Layer * _layer );
        virtual Scene * getScene();

        void render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, std::uint32_t _debugMask ) override;

    protected:
        // Draws nothing; declared here so that the render walk finds a node type's drawing
        // through the node's first virtual table.
        void _render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera ) override;
        void _hide( bool _value ) override;
        void _debugRender( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, std::uint32_t _debugMask ) override;

    public:
        bool isActivate() const override;

        // Hot spots answer their trap; the mouse picker collects the nodes that answer one.
        virtual MousePickerTrapInterface * getPickerTrap();

        Eventable * getEventable() override;
        Scriptable * getScriptable() override;

    protected:
        void _invalidateColor() override;

        virtual bool _hasChildren( const tessel::const_string & _name, bool _recursive ) const;
        virtual Node * _findChildren( const tessel::const_string & _name, bool _recursive ) const;

        virtual void _changeParent( Node * _oldParent, Node * _newParent );
        virtual void _addChildren( Node * _child );
        virtual void _removeChildren( Node * _child );

        virtual bool _activate();
        virtual void _afterActivate();
        virtual void _deactivate();
        virtual void _afterDeactivate();

        // Does nothing; inline, as the types that keep something made from the world matrix call
        // it from theirs on every move of a parent.
        void _invalidateWorldMatrix() override
        {
        }

        bool _renderableQuery( bool _value ) override;

    public:
        bool compile() override;
        void release() override;

    protected:
        void _recompile() override;
        void _uncompile() override;

        virtual void _freeze( bool _value );

    public:
        // Node types change what a frame does through _update; the walk itself stays this one,
        // so the walk over the children calls it directly.
        void update( float _current, float _timing ) final;

    protected:
        void _update( float _current, float _timing ) override;

        // Wraps the node under its type name through the script service.
        ScriptObject * _embedded() override;
        void _embedding( ScriptObject * _embed ) override;

        // Registers the events this node type raises from the keyword dictionary _kwds, and
        // removes them when _kwds is null. Node types that raise more add theirs.
        virtual void _setEventListener( ScriptObject * _kwds );

        void _updateBoundingBox( mt::box2f & _boundingBox ) override;

    public:
        // The box is made again also after the world matrix changed: a move marks it with the
        // transformation's flags (m_invalidateWorldBox), in the line a move writes anyway.
        const mt::box2f & getBoundingBox()
        {
            if( m_invalidateBoundingBox == true || m_invalidateWorldBox == true )
            {
                this->updateBoundingBox();
            }

            return m_boundingBox;
        }

        void updateBoundingBox()
        {
            m_invalidateWorldBox = false;

            BoundingBox::updateBoundingBox();
        }

        bool isInvalidateBoundingBox() const
        {
            return m_invalidateBoundingBox == true || m_invalidateWorldBox == true;
        }

    public:
        bool activate();
        void deactivate();

        bool enable();
        void disable();

        void freeze( bool _value );

        // Scripts' keyword arguments: each known key registers or removes one event and is taken
        // out of _kwds.
        void setEventListener( ScriptObject * _kwds );
        void removeEventListener();

        bool isEnable() const
        {
            return m_enable;
        }

        bool isFreeze() const
        {
            return m_freeze;
        }

        bool isRenderable() const
        {
            return m_renderable;
        }

        bool isAfterActive() const
        {
            return m_afterActive;
        }

    public:
        bool addChildren( Node * _child );
        bool addChildrenFront( Node * _child );
        bool addChildrenAfter( Node * _child, Node * _after );

        bool removeChildren( Node * _child );
        bool removeFromParent();
        void removeAllChild();
        void destroyAllChild();

        Node * findChildren( const tessel::const_string & _name, bool _recursive ) const;
        bool hasChildren( const tessel::const_string & _name, bool _recursive ) const;

        bool emptyChild() const
        {
            return m_children.empty();
        }

        const TListChildren & getChildren() const
        {
            return m_children;
        }

        Node * getParent() const
        {
            return m_parent;
        }

        bool hasParent() const
        {
            return m_parent != nullptr;
        }

        Layer * getLayer() const
        {
            return m_layer;
        }

    public:
        void setRenderViewport( const RenderViewportInterface * _viewport )
        {
            this->makeOwnView_();

            m_renderViewport = _viewport;
            m_ownView = m_renderViewport != nullptr || m_renderCamera != nullptr;

            ++s_viewRevision;
        }

        const RenderViewportInterface * getRenderViewport() const
        {
            return m_ownView == true ? m_renderViewport : nullptr;
        }

        void setRenderCamera( const RenderCameraInterface * _camera )
        {
            this->makeOwnView_();

            m_renderCamera = _camera;
            m_ownView = m_renderViewport != nullptr || m_renderCamera != nullptr;

            ++s_viewRevision;
        }

        // Changes whenever any children list, or the viewport or camera of any node, changes:
        // what was collected from the trees is still right while it stays the same.
        static std::uint32_t getTreeRevision()
        {
            return TListChildren::revision() + s_viewRevision;
        }

        const RenderCameraInterface * getRenderCamera() const
        {
            return m_ownView == true ? m_renderCamera : nullptr;
        }

        const RenderViewportInterface * getRenderViewportInheritance() const;
        const RenderCameraInterface * getRenderCameraInheritance() const;

        void setServiceProvider( ServiceProviderInterface * _serviceProvider )
        {
            m_serviceProvider = _serviceProvider;
        }

        ServiceProviderInterface * getServiceProvider() const override
        {
            return m_serviceProvider;
        }

        // Calls _f for every child in list order; the child may leave the list, or others be
        // added behind it, meanwhile.
        template<class F>
        void foreachChildren( F _f );

        // Calls _f for every child in list order, for walks that change no children list on
        // the way (collecting, searching): no place marker is linked into the list.
        template<class F>
        void foreachChildrenSteady( F _f ) const;

        // This node first, then every child recursively in list order.
        void visitChildren( Visitor * _visitor );

    public:
        mt::vec3f getWorldPosition() const;
        mt::vec2f getCameraPosition( const RenderCameraInterface * _camera ) const;

        const ColourValue & getWorldColor();
        void calcTotalColor( ColourValue & _color );
        bool isSolidColor();

        // Operations of the node itself in progress; destruction waits while above 0.
        std::int32_t getDepth() const
        {
            return m_depth;
        }

    protected:
        // The view place's pointers hold nothing until the node has a view of its own.
        void makeOwnView_()
        {
            if( m_ownView == false )
            {
                m_renderViewport = nullptr;
                m_renderCamera = nullptr;
            }
        }

        void updateRenderable_()
        {
            m_renderable = m_compiled == true && m_active == true && m_hide == false && m_localTransparent == false;
        }

        void addChildren_( TListChildren::linked_type * _position, Node * _child );
        void removeChild_( Node * _child );
        void activateSteps_();
        bool activateHook_();
        bool compileAndActivate_();
        bool isAncestorOrSelf_( const Node * _node ) const;
        void destroyChildrenWalk_();

        // Asks for the lines ending the node at _node reads or writes, ahead of the walk that
        // ends it (the layout table): its first five, then the transformation's lines that hold
        // its place among its parent's related ones and its relation. Takes an address, not a
        // node: a hint never read. Always inline: a call to a function that only reads is dropped
        // as dead, hints and all.
        [[gnu::always_inline]] void prefetchEndAt_( const void * _node ) const
        {
            const char * bytes = static_cast<const char *>(_node);
            const char * self = reinterpret_cast<const char *>(this);

#pragma GCC unroll 5
            for( std::size_t offset = 0; offset != 5 * 64; offset += 64 )
            {
                __builtin_prefetch( bytes + offset, 1 );
            }

            __builtin_prefetch( bytes + (reinterpret_cast<const char *>(&m_relationIndex) - self), 1 );
            __builtin_prefetch( bytes + (reinterpret_cast<const char *>(&m_relation) - self), 1 );
        }

        // Asks for the three lines of _node that joining a child to it reads and writes: its
        // first (flags and the list's first word), the one with the rest of the list and its
        // layer, and its transformation's last (the related ones). Always inline, as above.
        [[gnu::always_inline]] static void prefetchJoinAt_( const Node * _node )
        {
            __builtin_prefetch( &_node->m_active, 0 );
            __builtin_prefetch( &_node->m_layer, 1 );
            __builtin_prefetch( &_node->m_related, 1 );
        }

        // Asks, in the destroy walk over this node's children, for the lines of _child's first
        // child and of the one at _slot among this node's related ones (its children in the
        // order they joined): ending a node reads lines scattered over the pool, and a leaf
        // ends in less time than they take to arrive. The related array names a child without
        // waiting on the lines of the one before it, as the chain of siblings would.
        void prefetchAhead_( const Node * _child, std::uint32_t _slot ) const;

        void markReleaseWalk_();
        inline void updateWalk_( float _current, float _timing );
        void updateChildren_( float _current, float _timing );
        inline void renderWalk_( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, std::uint32_t _debugMask );
        void renderChildren_( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, std::uint32_t _debugMask );

        static Node * nextChild_( const TListChildren & _list, const Node * _node )
        {
            TListChildren::linked_type * next = _node->TListChildren::linked_type::m_next;

            if( next == static_cast<const TListChildren::linked_type *>(&_list) )
            {
                return nullptr;
            }

            return static_cast<Node *>(next);
        }


    protected:
        static inline std::uint32_t s_viewRevision = 0;

        friend class Join;
    };

    template<class F>
    void Node::foreachChildren( F _f )
    {
        if( m_children.empty() == true )
        {
            return;
        }

        // One element and no other walk: nothing can be skipped or met twice.
        if( m_children.single() == true && m_children.slugs() == 0 )
        {
            _f( m_children.front() );

            return;
        }

        // Starting the walk reads nothing more of the list: the thread keeps its walks.
        tessel::intrusive_slug<Node> walk( m_children );
        walk.each( _f );
    }

    template<class F>
    void Node::foreachChildrenSteady( F _f ) const
    {
        for( Node * child = m_children.front(); child != nullptr; child = nextChild_( m_children, child ) )
        {
            _f( child );
        }
    }
}
