/*
 * Binds the path graph and path finder map classes to quillet, gives scripts their factory
 * functions, and forwards frame update and debug rendering to every map it made. Graphs and maps
 * are owned differently. A graph is handed to its script object and freed by s_destroyPathGraph
 * when that object goes, while maps are kept in m_maps and freed with the module. PathGraphNode is
 * built through s_newPathGraphNode, which stores the script object in the node. The
 * PathGraphNodeCast registered at the end of _initialize then turns each node pointer going back
 * to a script into that same object. createPathFinderWayAffertor builds an affector from a script
 * list and passes it to a node.
 */
#include "Modules/ModulePathFinder/ModulePathFinder.h"

#include "Modules/PathFinderMap/PathFinderMap.h"
#include "Modules/PathFinderWayAffector/PathFinderWayAffector.h"
#include "Modules/PathGraph/PathGraph.h"
#include "Modules/PathGraphNode/PathGraphNode.h"

#include "Resources/ResourceImageData/ResourceImageData.h"

#include "Scene/Node/Node.h"

#include "Interface/Render/RenderCameraInterface.h"
#include "Interface/Resource/ResourceServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

#include "quillet/class_definition.h"
#include "quillet/functor_proxy_adapter.h"
#include "quillet/pyapi.h"

namespace Tavik
{
    namespace
    {
        // This is the construction hook for script-side PathGraphNode(). A null argument tuple
        // counts as zero arguments.
        void * s_newPathGraphNode( const quillet::class_type_scope_ptr & _scope, PyObject * _object, PyObject * _args, PyObject * )
        {
            std::size_t count = _args != nullptr ? quillet::tuple_size( _args ) : 0;

            if( count != 0 )
            {
                // Any positional argument is rejected; the message reports the class name and how
                // many were given.
                quillet::throw_exception( "scope %s constructor takes no arguments (%d given)", _scope->get_name(), (int)count );
            }

            // The node keeps the script object that is creating it, which lets
            // PathGraphNodeCast::wrap return that object later.
            return static_cast<void *>(new PathGraphNode( _object ));
        }

        // This destruction hook pairs with s_newPathGraphNode, which allocated the node with new.
        void s_destroyPathGraphNode( const quillet::class_type_scope_ptr &, void * _impl )
        {
            delete static_cast<PathGraphNode *>(_impl);
        }

        // This destruction hook runs when a PathGraph script object is freed, and is the only
        // delete of a graph that createPathFinderGraph handed over.
        void s_destroyPathGraph( const quillet::class_type_scope_ptr &, void * _impl )
        {
            delete static_cast<PathGraph *>(_impl);
        }

        // A node handed to a script is the script object that made it.
        class PathGraphNodeCast
            : public quillet::type_cast_result<PathGraphNode *>
        {
        public:
            // A null node becomes None. Any other node becomes a new reference to its own script
            // object, so a node a script created comes back to it as the same object.
            PyObject * wrap( PathGraphNode * const & _value ) override
            {
                if( _value == nullptr )
                {
                    return quillet::ret_none();
                }

                return quillet::incref( _value->getScriptObject() );
            }

            // None is accepted and yields a null node with a true result. Any other object has to
            // hold a PathGraphNode.
            bool apply( PyObject * _object, PathGraphNode *& _value ) override
            {
                if( _object == quillet::get_none() )
                {
                    _value = nullptr;

                    return true;
                }

                void * impl;

                // The pointer is extracted through the type info registered for PathGraphNode by
                // _initialize.
                if( quillet::type_info_cast( _object, quillet::class_info<PathGraphNode>(), quillet::class_info<PathGraphNode *>(), &impl ) == true )
                {
                    _value = static_cast<PathGraphNode *>(impl);

                    return true;
                }

                // A wrong type raises the extraction error, and the output is set to null so the
                // caller never sees an old value.
                quillet::error_invalid_extract( _object, quillet::class_info<PathGraphNode>() );

                _value = nullptr;

                return false;
            }
        };
    }

    ModulePathFinder::ModulePathFinder()
    {
    }

    ModulePathFinder::~ModulePathFinder()
    {
        // Each map's destructor runs here, cancelling its task queue and pending searches and
        // releasing their callables.
        m_maps.clear();
    }

    void ModulePathFinder::_initialize()
    {
        // The search library's node type is bound first, because PathGraphNode is declared on top
        // of it just below.
        quillet::interface_scope<tracelane::graph_node>( "tracelane::graph_node", true );

        // This passes false where the other scopes pass true, and supplies its own construction
        // and destruction hooks so nodes are made with their script object.
        quillet::class_scope<PathGraphNode, tracelane::graph_node>( "PathGraphNode", false, m_serviceProvider, nullptr, &s_newPathGraphNode, &s_destroyPathGraphNode )
            .define_method( "getWeight", &PathGraphNode::getWeight );

        // Graphs are built by quillet::new_interface but freed by s_destroyPathGraph, which
        // matches the plain new used in createPathFinderGraph.
        quillet::class_scope<PathGraph>( "PathGraph", true, nullptr, nullptr, &quillet::new_interface<PathGraph>, &s_destroyPathGraph )
            .define_method( "addNode", &PathGraph::addNode )
            .define_method( "addEdge", &PathGraph::addEdge )
            .define_method( "addEdge2", &PathGraph::addEdge2 )
            .define_method( "blockNode", &PathGraph::blockNode )
            .define_method( "getPath", &PathGraph::getPath );

        quillet::def_functor_proxy( "createPathFinderGraph", this, &ModulePathFinder::createPathFinderGraph, nullptr );

        quillet::interface_scope<PathFinderMap>( "PathFinderMap", true )
            .define_method( "setMap", &PathFinderMap::setMap )
            .define_method( "testMap", &PathFinderMap::testMap )
            .define_method( "testPoint", &PathFinderMap::testPoint )
            .define_method( "testObstacle", &PathFinderMap::testObstacle )
            .define_method( "addObstacle", &PathFinderMap::addObstacle )
            .define_method( "removeObstacle", &PathFinderMap::removeObstacle )
            .define_method( "setCamera2D", &PathFinderMap::setCamera2D )
            .define_method( "createPathFinder", &PathFinderMap::createPathFinder )
            .define_method( "removePathFinder", &PathFinderMap::removePathFinder );

        // Map functions are bound to this module, so every map created from a script is stored in
        // m_maps.
        quillet::def_functor_proxy( "createPathFinderMap", this, &ModulePathFinder::createPathFinderMap, nullptr );
        quillet::def_functor_proxy( "setPathFinderMapWeight", this, &ModulePathFinder::setPathFinderMapWeight, nullptr );
        quillet::def_functor_proxy( "createPathFinderWayAffertor", this, &ModulePathFinder::createPathFinderWayAffertor, nullptr );

        // This is registered last, once the PathGraphNode class scope exists. From here every
        // PathGraphNode pointer crossing the binding goes through PathGraphNodeCast.
        quillet::type_cast_ptr cast( new PathGraphNodeCast() );
        quillet::register_type_cast( quillet::class_info<PathGraphNode>(), cast.get() );
    }

    // Neither time argument is used; maps only gather the searches that finished since the last
    // frame.
    void ModulePathFinder::update( float _current, float _timing )
    {
        (void)_current;
        (void)_timing;

        // By index: a callback may create a map.
        for( std::size_t index = 0; index != m_maps.size(); ++index )
        {
            // Each map runs the callables of its finished searches from here, on the main thread.
            m_maps[index]->update();
        }
    }

    void ModulePathFinder::render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, std::uint32_t _debugMask )
    {
        // Every map draws in creation order; each map itself checks the debug mask.
        for( const std::unique_ptr<PathFinderMap> & map : m_maps )
        {
            map->render( _viewport, _camera, _debugMask );
        }
    }

    PyObject * ModulePathFinder::createPathFinderGraph()
    {
        // The unique_ptr frees the graph if wrapping or the handover below fails.
        std::unique_ptr<PathGraph> graph( new PathGraph() );

        PyObject * object = quillet::wrap_class( quillet::class_info<PathGraph>(), graph.get() );

        if( object == nullptr )
        {
            // Throwing unwinds through graph, which frees it, because no script object took it.
            quillet::throw_exception( "createPathFinderGraph invalid wrap graph" );
        }

        // From here the script object owns the graph: the graph goes when the object goes.
        if( PyObject_SetAttr( object, quillet::get_str_object_holder(), Py_False ) != 0 )
        {
            // The pending script error is dealt with and the new wrapper dropped before this
            // call's own exception is raised.
            quillet::check_error();
            quillet::decref( object );

            quillet::throw_exception( "createPathFinderGraph invalid hand over graph" );
        }

        // Ownership is given up only after the handover succeeded, so the graph has exactly one
        // owner at every step.
        graph.release();

        return object;
    }

    PathFinderMap * ModulePathFinder::createPathFinderMap()
    {
        // The service provider has to be set before initialize, which uses it to find the thread
        // service.
        std::unique_ptr<PathFinderMap> map( new PathFinderMap() );

        map->setServiceProvider( m_serviceProvider );

        if( map->initialize() == false )
        {
            // The half-made map is freed by the unique_ptr, and scripts receive None.
            return nullptr;
        }

        // The map is stored only after it has a task queue, so update and render never see a map
        // without one.
        m_maps.emplace_back( std::move( map ) );

        return m_maps.back().get();
    }

    bool ModulePathFinder::setPathFinderMapWeight( PathFinderMap * _map, const tessel::const_string & _name )
    {
        // A None map is turned down before any resource lookup.
        if( _map == nullptr )
        {
            return false;
        }

        ResourceServiceInterface * resourceService = Helper::getService<ResourceServiceInterface>( m_serviceProvider );

        ResourceReference * resource = nullptr;

        // hasResource fills resource on success. A missing service, a missing name or a null
        // result all give false with no log.
        if( resourceService == nullptr || resourceService->hasResource( _name, &resource ) == false || resource == nullptr )
        {
            return false;
        }

        // Only image data carries a byte buffer; any other resource type is logged and refused.
        ResourceImageData * image = dynamic_cast<ResourceImageData *>(resource);

        if( image == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("setPathFinderMapWeight resource '%s' is not an image data resource"
                , _name.c_str()
                );

            return false;
        }

        // The buffer is read only while a reference is held; if taking one fails, the map is left
        // unchanged.
        if( image->incrementReference() == false )
        {
            return false;
        }

        // setWeights copies the bytes into grid cells, so the buffer is not needed after this
        // call.
        bool successful = _map->setWeights( image->getImageBuffer(), image->getImageBufferSize() );

        // The reference is dropped whether setWeights succeeded or not.
        image->decrementReference();

        return successful;
    }

    std::uint32_t ModulePathFinder::createPathFinderWayAffertor( Node * _node, PyObject * _way, float _speed, PyObject * _callback )
    {
        // A None node is a script error, not a 0 result.
        if( _node == nullptr )
        {
            quillet::throw_exception( "createPathFinderWayAffertor node is None" );
        }

        if( quillet::list_check( _way ) == false )
        {
            quillet::throw_exception( "createPathFinderWayAffertor way %s is not a list", quillet::object_repr_type( _way ) );
        }

        // The deleter calls destroy instead of delete. Every early return or exception below
        // destroys the affector that way until ownership passes to the node.
        std::unique_ptr<PathFinderWayAffector, void (*)( PathFinderWayAffector * )> affector( new PathFinderWayAffector(), []( PathFinderWayAffector * _affector )
        {
            _affector->destroy();
        } );

        if( affector->initialize( _node, _way, _speed, _callback ) == false )
        {
            // A failed initialize gives 0 to the script, and the affector is destroyed on return.
            return 0;
        }

        // addAffector gives the affector's id on the node, with 0 meaning it refused the affector.
        std::uint32_t id = _node->addAffector( affector.get() );

        // A refused affector stays ours.
        if( id != 0 )
        {
            affector.release();
        }

        return id;
    }
}
