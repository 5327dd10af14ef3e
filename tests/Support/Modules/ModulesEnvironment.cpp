/*
 * Builds, once per test program, the world the modules' tests run in. It holds the test services
 * with prototype, node and module services, a recording render service, a resource service that
 * tests fill by name, and the quillet runtime with math and node types bound into the Tavik
 * module. It also starts the path finder plug-in and three modules by name. get creates the world
 * on first use; a gtest environment creates it before the tests and calls shutdown after them.
 * shutdown tears everything down in a fixed order and does nothing on a second call.
 */
#include "Support/Modules/ModulesEnvironment.h"
#include "Support/Modules/QuilletScriptBinding.h"

#include "Modules/PluginPathFinder/PluginPathFinder.h"
#include "Modules/ScriptHolder/ScriptHolder.h"

#include "Scene/Node/Node.h"
#include "Application/ApplicationPrototypes/ApplicationPrototypes.h"

#include "Resources/ResourceReference/ResourceReference.h"

#include "Interface/Kernel/ModuleServiceInterface.h"
#include "Interface/Scene/NodeServiceInterface.h"
#include "Interface/Kernel/PluginInterface.h"
#include "Interface/Kernel/PrototypeServiceInterface.h"
#include "Interface/Thread/ThreadServiceInterface.h"

#include "Foundation/Math/Polygon.h"
#include "Foundation/Math/vec3f.h"
#include "Kernel/Scriptable/ScriptBinding.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include "Support/quillet/QuilletFixture.h"

#include "quillet/class_definition.h"
#include "quillet/function_adapter.h"
#include "quillet/pyapi.h"
#include "quillet/quillet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace Tavik
{
    namespace ModulesTest
    {
        namespace
        {
            QuilletScriptBinding s_binding;
            QuilletScriptService s_scriptService;

            // Accepts a wrapped vec2f, which is copied out directly, or a tuple or list of exactly
            // two numbers. Anything else, or a non-number in either place, answers false. For
            // example (3, 4) gives x 3 and y 4.
            bool s_point( PyObject * _object, mt::vec2f & _point )
            {
                void * impl;

                if( quillet::type_info_cast( _object, quillet::class_info<mt::vec2f>(), quillet::class_info<mt::vec2f *>(), &impl ) == true )
                {
                    _point = *static_cast<mt::vec2f *>(impl);

                    return true;
                }

                if( (PyTuple_Check( _object ) == 0 && PyList_Check( _object ) == 0) || PySequence_Size( _object ) != 2 )
                {
                    return false;
                }

                PyObject * x = PySequence_GetItem( _object, 0 );
                PyObject * y = PySequence_GetItem( _object, 1 );

                bool done = quillet::extract_float( x, _point.x ) && quillet::extract_float( y, _point.y );

                // Both items are new references and are released whether or not extraction worked;
                // Py_XDECREF also covers a null item.
                Py_XDECREF( x );
                Py_XDECREF( y );

                return done;
            }

            bool s_vec2fConvert( PyObject * _object, void * _place, void * )
            {
                return s_point( _object, *static_cast<mt::vec2f *>(_place) );
            }

            bool s_vec3fConvert( PyObject * _object, void * _place, void * )
            {
                // Only a tuple or list of exactly three numbers is accepted; unlike vec2f, a
                // wrapped vec3f is not.
                if( (PyTuple_Check( _object ) == 0 && PyList_Check( _object ) == 0) || PySequence_Size( _object ) != 3 )
                {
                    return false;
                }

                mt::vec3f * v = static_cast<mt::vec3f *>(_place);

                for( int index = 0; index != 3; ++index )
                {
                    PyObject * item = PySequence_GetItem( _object, index );
                    bool done = quillet::extract_float( item, (*v)[index] );
                    Py_XDECREF( item );

                    // After a failed item, *v may already hold the earlier coordinates; the caller
                    // only sees false.
                    if( done == false )
                    {
                        return false;
                    }
                }

                return true;
            }

            // A list of points is the outer ring of a polygon.
            bool s_polygonConvert( PyObject * _object, void * _place, void * )
            {
                // Each item may be any form s_point accepts, so [(0, 0), vec2f(1, 0), [1, 1]]
                // gives a three-point ring. The polygon is cleared first, so a failure part way
                // leaves only the points before the bad item.
                if( PyList_Check( _object ) == 0 && PyTuple_Check( _object ) == 0 )
                {
                    return false;
                }

                Polygon * polygon = static_cast<Polygon *>(_place);
                polygon->clear();

                for( Py_ssize_t index = 0, count = PySequence_Size( _object ); index != count; ++index )
                {
                    PyObject * item = PySequence_GetItem( _object, index );

                    mt::vec2f point;
                    bool done = s_point( item, point );
                    Py_XDECREF( item );

                    if( done == false )
                    {
                        return false;
                    }

                    polygon->outer().push_back( point );
                }

                return true;
            }

            bool s_constStringConvert( PyObject * _object, void * _place, void * )
            {
                // Only str converts; bytes and other objects are refused.
                if( PyUnicode_Check( _object ) == 0 )
                {
                    return false;
                }

                *static_cast<tessel::const_string *>(_place) = constString( PyUnicode_AsUTF8( _object ) );

                return true;
            }

            PyObject * s_vec2fRepr( PyObject *, mt::vec2f * _v )
            {
                char text[128];
                // %g drops trailing zeros, so a vector of 1 and 2.5 prints as vec2f(1, 2.5).
                std::snprintf( text, sizeof( text ), "vec2f(%g, %g)", _v->x, _v->y );

                return PyUnicode_FromString( text );
            }

            bool s_vec2fCompare( PyObject *, mt::vec2f * _v, PyObject * _other, quillet::QuilletOperatorCompare _op, bool & _result )
            {
                mt::vec2f other;

                // The other operand may be any form s_point accepts, so vec2f(1, 2) == (1, 2) is
                // true. Operators other than == and !=, and operands that are not points, answer
                // false.
                if( s_point( _other, other ) == false )
                {
                    return false;
                }

                bool equal = _v->x == other.x && _v->y == other.y;

                switch( _op )
                {
                case quillet::POC_Equal: _result = equal; return true;
                case quillet::POC_Notequal: _result = !equal; return true;
                default: return false;
                }
            }

            class NodeScriptProxy
            {
            public:
                PyObject * setEventListener( Node * _node, PyObject *, PyObject * _kwds )
                {
                    // Only keyword arguments are used and the positional tuple is ignored; without
                    // keywords, the listener is left as it was.
                    if( _kwds != nullptr )
                    {
                        _node->setEventListener( Helper::toScriptObject( _kwds ) );
                    }

                    Py_RETURN_NONE;
                }
            };

            NodeScriptProxy s_nodeProxy;

            PyObject * s_createNode( const Tavik::String & _type )
            {
                NodeServiceInterface * nodeService = ModulesEnvironment::get().nodeService();

                Node * node = nodeService->createNode( constString( _type.c_str() ) );

                // An unknown type gives None to the script instead of raising.
                if( node == nullptr )
                {
                    Py_RETURN_NONE;
                }

                return Helper::newEmbedReference( node );
            }

            // What the script service's math and node registrations give scripts, as far as the
            // modules' classes need it.
            void s_bindScriptApi()
            {
                quillet::struct_scope<mt::vec2f>( "vec2f", true )
                    .define_constructor( quillet::init<float, float>() )
                    .define_member( "x", &mt::vec2f::x )
                    .define_member( "y", &mt::vec2f::y )
                    .define_repr( &s_vec2fRepr )
                    .define_convert( &s_vec2fConvert, nullptr )
                    .define_compare( &s_vec2fCompare );

                quillet::struct_scope<mt::vec3f>( "vec3f", true )
                    .define_constructor( quillet::init<float, float, float>() )
                    .define_member( "x", &mt::vec3f::x )
                    .define_member( "y", &mt::vec3f::y )
                    .define_member( "z", &mt::vec3f::z )
                    .define_convert( &s_vec3fConvert, nullptr );

                quillet::struct_scope<Polygon>( "Polygon", true )
                    .define_constructor( quillet::init<>() )
                    .define_convert( &s_polygonConvert, nullptr );

                quillet::struct_scope<tessel::const_string>( "ConstString", true )
                    .define_convert( &s_constStringConvert, nullptr );

                // Node is bound as an interface. setEventListener goes through the proxy so that
                // it receives the keyword dictionary.
                quillet::interface_scope<Node>( "Node", true )
                    .define_method( "getName", &Node::getName )
                    .define_method( "setLocalPosition", &Node::setLocalPosition )
                    .define_method( "getLocalPosition", &Node::getLocalPosition )
                    .define_method( "getWorldPosition", &Node::getWorldPosition )
                    .define_method( "setOrientationX", &Node::setOrientationX )
                    .define_method( "getOrientationX", &Node::getOrientationX )
                    .define_method( "enable", &Node::enable )
                    .define_method( "disable", &Node::disable )
                    .define_method( "isActivate", &Node::isActivate )
                    .define_method( "addChildren", &Node::addChildren )
                    .define_method( "removeFromParent", &Node::removeFromParent )
                    .define_method( "stopAffector", &Node::stopAffector )
                    .define_method( "getAffectorCount", &Node::getAffectorCount )
                    .define_method( "destroy", &Node::destroy )
                    .define_method_proxy_native( "setEventListener", &s_nodeProxy, &NodeScriptProxy::setEventListener );

                // Defined into the current module, which the constructor set to Tavik, so scripts
                // reach it after from Tavik import *.
                quillet::def_function( "createNode", &s_createNode, nullptr );
            }
        }

        void RecordingRenderService::addRenderLine( const RenderViewportInterface *, const RenderCameraInterface * _camera, const RenderMaterialInterfacePtr &, const RenderVertex2D * _vertices, std::uint32_t _count, const mt::box2f * )
        {
            // Vertices are taken in pairs as the two ends of a line, and an odd last vertex is
            // dropped; for example, 5 vertices give 2 lines.
            for( std::uint32_t index = 0; index + 1 < _count; index += 2 )
            {
                lines.push_back( Line{_vertices[index], _vertices[index + 1], _camera} );
            }
        }

        RenderVertex2D * RecordingRenderService::getDebugRenderVertex2D( std::uint32_t _count )
        {
            // A request that does not fit in what is left answers null. With capacity 8 and 6
            // used, asking for 4 fails, while asking for 2 succeeds.
            if( m_used + _count > m_capacity )
            {
                return nullptr;
            }

            RenderVertex2D * vertices = m_pool.data() + m_used;
            m_used += _count;

            return vertices;
        }

        // Sets how many vertices may be handed out from now on; the pool itself is not resized
        // here.
        void RecordingRenderService::reset( std::uint32_t _capacity )
        {
            lines.clear();
            m_used = 0;
            m_capacity = _capacity;
        }

        void TestResourceService::add( const char * _name, ResourceReference * _resource )
        {
            // A second add under the same name replaces the first.
            m_resources[_name] = _resource;
        }

        void TestResourceService::clear()
        {
            m_resources.clear();
        }

        bool TestResourceService::hasResource( const tessel::const_string & _name, ResourceReference ** _resource ) const
        {
            auto found = m_resources.find( _name.c_str() );

            if( found == m_resources.end() )
            {
                return false;
            }

            *_resource = found->second;

            return true;
        }

        ModulesEnvironment & ModulesEnvironment::get()
        {
            // Built on the first call and destroyed at program exit. The destructor's shutdown
            // does nothing if the gtest environment already ran it.
            static ModulesEnvironment s_environment;

            return s_environment;
        }

        ModulesEnvironment::ModulesEnvironment()
        {
            TestServices & services = TestServices::get();
            ServiceProviderInterface * provider = services.provider();

            services.threadService();
            services.add<PrototypeServiceInterface>( &serviceCreatePrototypeService );

            m_nodeService = services.add<NodeServiceInterface>( &serviceCreateNodeService );
            m_nodeService->initialize();

            m_moduleService = services.add<ModuleServiceInterface>( &serviceCreateModuleService );

            // The world cannot run without these services, so any failed registration ends the
            // program.
            if( provider->registerService( "RenderService", &m_renderService ) == false
                || provider->registerService( "ResourceService", &m_resourceService ) == false
                || provider->registerService( "ScriptService", &s_scriptService ) == false
                || registerApplicationNodePrototypes( provider ) == false )
            {
                std::abort();
            }

            if( quillet::initialize( false, false ) == false )
            {
                std::abort();
            }

            // The binding must be in place and the current module set before s_bindScriptApi runs,
            // because that function defines into the current module.
            ScriptBinding::set( &s_binding );

            quillet::set_currentmodule( quillet::import_module( "Tavik" ) );

            s_bindScriptApi();

            if( initPluginPathFinder( &m_plugin ) == false || m_plugin->initialize( provider ) == false )
            {
                std::abort();
            }

            const char * names[] = {"ModulePathFinder", "ModuleAreaOfInterest", "ModuleCollisionGround"};

            for( const char * name : names )
            {
                // Modules start in the listed order; the first one that does not run is printed
                // and ends the program.
                if( m_moduleService->runModule( constString( name ) ) == false )
                {
                    std::fprintf( stderr, "module %s does not run\n", name );
                    std::abort();
                }
            }

            // Script stderr goes into a StringIO, so script errors do not print, and every bound
            // Tavik name is star-imported for tests' scripts to use unqualified.
            if( QuilletTest::run( "import sys, io\nsys.stderr = io.StringIO()\nimport Tavik\nfrom Tavik import *\n" ) == false )
            {
                std::fprintf( stderr, "%s\n", QuilletTest::lastError().c_str() );
                std::abort();
            }

            // shutdown acts only while this is true, which makes any later call do nothing.
            m_running = true;
        }

        ModulesEnvironment::~ModulesEnvironment()
        {
            this->shutdown();
        }

        void ModulesEnvironment::shutdown()
        {
            if( m_running == false )
            {
                return;
            }

            m_running = false;

            // Deletes every global except dunder names and the four modules, then runs gc, so
            // script references to nodes are gone before the plug-in and the node service end.
            QuilletTest::run( "import gc\nfor name in [n for n in globals() if not n.startswith('__') and n not in ('sys', 'io', 'Tavik', 'gc')]:\n    del globals()[name]\ngc.collect()\n" );

            m_plugin->finalize();

            const char * names[] = {"ModulePathFinder", "ModuleAreaOfInterest", "ModuleCollisionGround"};

            for( const char * name : names )
            {
                // Modules stop in the order they were started.
                m_moduleService->stopModule( constString( name ) );
            }

            m_plugin->destroy();
            m_plugin = nullptr;

            // Homeless nodes are cleared before the node service finalizes.
            m_nodeService->clearHomeless();
            m_nodeService->finalize();

            // Tasks the maps left behind complete, and let go of their script objects.
            TestServices::get().threadService()->update();

            // The binding is cleared only after the thread tasks have let go of their script
            // objects, and the runtime ends last.
            ScriptBinding::set( nullptr );

            quillet::finalize();
        }

        void ModulesEnvironment::frame( float _timing )
        {
            // Thread tasks are updated before the modules in each frame; the module update gets 0
            // as its first argument and _timing as its second.
            TestServices::get().threadService()->update();

            m_moduleService->update( 0.f, _timing );
        }

        bool ModulesEnvironment::framesUntil( const std::function<bool()> & _done, std::uint32_t _frames )
        {
            ThreadServiceInterface * threads = TestServices::get().threadService();

            // Each frame has a timing of 16, with sleep( 1 ) between frames. With _frames 3 and
            // _done true after the second frame, two frames run and true is returned; with _frames
            // 0, no frame runs and false is returned.
            for( std::uint32_t index = 0; index != _frames; ++index )
            {
                this->frame( 16.f );

                if( _done() == true )
                {
                    return true;
                }

                threads->sleep( 1 );
            }

            return false;
        }

        void ModulesEnvironment::clearHomeless()
        {
            m_nodeService->clearHomeless();
        }

        tessel::const_string constString( const char * _text )
        {
            return Helper::stringizeString( TestServices::get().provider(), _text, (std::size_t)-1 );
        }

        Node * createNode( const char * _type, const char * _variable )
        {
            Node * node = ModulesEnvironment::get().nodeService()->createNode( constString( _type ) );

            if( node == nullptr )
            {
                return nullptr;
            }

            // PyDict_SetItemString takes its own reference, so the local one is released, and the
            // node lives on under _variable in __main__.
            PyObject * object = Helper::newEmbedReference( node );
            PyObject * main = PyModule_GetDict( PyImport_AddModule( "__main__" ) );
            PyDict_SetItemString( main, _variable, object );
            Py_DECREF( object );

            return node;
        }

        PyObject * evalObject( const char * _expression )
        {
            return QuilletTest::eval( _expression );
        }

        void * extractPointer( PyObject * _object, std::uint32_t _typeId, std::uint32_t _pointerId )
        {
            void * impl = nullptr;

            // A failed cast may leave a Python error set; it is cleared so that the next script
            // call does not see it, and null is returned.
            if( quillet::type_info_cast( _object, _typeId, _pointerId, &impl ) == false )
            {
                PyErr_Clear();

                return nullptr;
            }

            return impl;
        }

        namespace
        {
            // The world ends before the program's static objects do, while its services stand.
            class ModulesTestEnvironment
                : public ::testing::Environment
            {
            public:
                void SetUp() override
                {
                    ModulesEnvironment::get();
                }

                void TearDown() override
                {
                    ModulesEnvironment::get().shutdown();
                }
            };

            // AddGlobalTestEnvironment takes ownership, and registering during static
            // initialization needs no call from main.
            [[maybe_unused]] ::testing::Environment * const s_environment = ::testing::AddGlobalTestEnvironment( new ModulesTestEnvironment );
        }
    }
}
