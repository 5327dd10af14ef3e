/*
 * Provides the shared setup for the node script tests: an ApiTest Python module, and script
 * helpers that every statement can use. The module's functions let scripts create and destroy
 * nodes and resources, advance a node or the schedule manager by some milliseconds, read a node's
 * speeds, list objects by name, and add holes to hot spots. setUp registers all of this once per
 * process, together with a single ScheduleManager. It clears the log on every call. runAll and
 * expectAll run script statements in order and stop at the first failure. They report that
 * statement with the Python error it raised.
 */
#include "NodeScriptApiEnvironment.h"

#include "Resources/ResourceImageData/ResourceImageData.h"
#include "Resources/ResourceImageDefault/ResourceImageDefault.h"
#include "Resources/ResourceImageSolid/ResourceImageSolid.h"
#include "Resources/ResourceShape/ResourceShape.h"
#include "Resources/ResourceWindow/ResourceWindow.h"

#include "Nodes/HotSpot/HotSpot.h"

#include "Scene/Node/Node.h"
#include "Scene/ScheduleManager/ScheduleManager.h"

#include "Interface/Scene/NodeServiceInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/tessel/stl_allocator.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

#include "quillet/class_definition.h"
#include "quillet/function_adapter.h"

#include <gtest/gtest.h>

namespace DovalineTest
{
    namespace
    {
        Tavik::Node * makeNode( const Tavik::String & _type, const Tavik::String & _name )
        {
            Tavik::NodeServiceInterface * nodeService = Tavik::Helper::getService<Tavik::NodeServiceInterface>( ScriptEnvironment::provider() );

            // The type string is converted with ScriptEnvironment::cs before the node service is
            // asked for a node; if it returns nullptr, that is passed straight back to the script.
            Tavik::Node * node = nodeService->createNode( ScriptEnvironment::cs( _type.c_str() ) );

            if( node != nullptr )
            {
                node->setName( ScriptEnvironment::cs( _name.c_str() ) );
            }

            return node;
        }

        void destroyNode( Tavik::Node * _node )
        {
            _node->destroy();
        }

        // Passes 0 as the first time argument and the test's millisecond count as the second; the
        // affector tests call this 100 ms at a time.
        void updateNode( Tavik::Node * _node, float _milliseconds )
        {
            _node->update( 0.f, _milliseconds );
        }

        // Exposes the node's stored linear and angular speeds so that scripts can check what a
        // started affector set.
        mt::vec3f linearSpeed( Tavik::Node * _node )
        {
            return _node->getLinearSpeed();
        }

        float angularSpeed( Tavik::Node * _node )
        {
            return _node->getAngularSpeed();
        }

        // An image that compiles without a picture, of the size the test gives: enough for a
        // sprite to activate.
        class CompilingImage
            : public Tavik::ResourceImage
        {
        public:
            void setImageSize( const mt::vec2f & _size )
            {
                m_size = _size;
            }

            void accept( Tavik::ResourceVisitor * ) override
            {
            }

        protected:
            // Compiling succeeds at once and loads nothing, so a sprite that uses this image can
            // activate with only the size set by setImageSize.
            bool _compile() override
            {
                return true;
            }
        };

        template<class T>
        Tavik::ResourceReference * newResource( const Tavik::String & _type, const Tavik::String & _name )
        {
            // Each resource is given the test provider, its type and its name; it is freed only
            // through destroyResource.
            T * resource = new Tavik::FactorableUnique<T>();
            resource->setServiceProvider( ScriptEnvironment::provider() );
            resource->setType( ScriptEnvironment::cs( _type.c_str() ) );
            resource->setName( ScriptEnvironment::cs( _name.c_str() ) );

            return resource;
        }

        Tavik::ResourceReference * makeResource( const Tavik::String & _type, const Tavik::String & _name )
        {
            // The type is matched against fixed names, and any other name gives nullptr.
            // "ResourceImage" gets the compiling test image with a size of 40 by 20.
            if( _type == "ResourceImageDefault" )
            {
                return newResource<Tavik::ResourceImageDefault>( _type, _name );
            }

            if( _type == "ResourceImage" )
            {
                Tavik::ResourceReference * image = newResource<CompilingImage>( _type, _name );
                static_cast<CompilingImage *>(image)->setImageSize( mt::vec2f( 40.f, 20.f ) );

                return image;
            }

            if( _type == "ResourceImageSolid" )
            {
                return newResource<Tavik::ResourceImageSolid>( _type, _name );
            }

            if( _type == "ResourceShape" )
            {
                return newResource<Tavik::ResourceShape>( _type, _name );
            }

            if( _type == "ResourceWindow" )
            {
                return newResource<Tavik::ResourceWindow>( _type, _name );
            }

            return nullptr;
        }

        void destroyResource( Tavik::ResourceReference * _resource )
        {
            _resource->destroy();
        }

        // The objects a script list gives, as the engine sees them: their names, comma separated.
        template<class T>
        Tavik::String names( const std::vector<T *, tessel::stl_allocator<T *>> & _objects )
        {
            // Names are joined with commas, with "None" for a null entry: [a, null, b] gives
            // "a,None,b", and an empty list gives an empty string.
            Tavik::String names;

            for( T * object : _objects )
            {
                names += names.empty() == true ? "" : ",";
                names += object != nullptr ? object->getName().c_str() : "None";
            }

            return names;
        }

        // Adds a square hole to the hot spot's polygon: scripts give outer rings only.
        void punchHole( Tavik::HotSpot * _hotspot, float _x0, float _y0, float _x1, float _y1 )
        {
            // The polygon is copied, the hole is added to the copy's inner rings, and the copy is
            // set back on the hot spot.
            Tavik::Polygon polygon = _hotspot->getPolygon();

            Tavik::Polygon::ring_type hole;
            hole.push_back( mt::vec2f( _x0, _y0 ) );
            hole.push_back( mt::vec2f( _x1, _y0 ) );
            hole.push_back( mt::vec2f( _x1, _y1 ) );
            hole.push_back( mt::vec2f( _x0, _y1 ) );
            // The first corner is repeated to close the ring, so each hole has five points.
            hole.push_back( mt::vec2f( _x0, _y0 ) );
            polygon.inners().push_back( hole );

            _hotspot->setPolygon( polygon );
        }

        // One schedule manager is created on the first setUp and shared by every test after it.
        Tavik::ScheduleManager * s_schedules = nullptr;

        Tavik::ScheduleManagerInterface * schedules()
        {
            return s_schedules;
        }

        // Like updateNode, this passes 0 first and the millisecond step second.
        void updateSchedules( float _milliseconds )
        {
            s_schedules->update( 0.f, _milliseconds );
        }
    }

    void NodeScriptApiEnvironment::setUp()
    {
        // The module, the schedule manager and the helper script are created only on the first
        // call; every later call just clears the log.
        static bool bound = false;

        ScriptEnvironment::provider();

        if( bound == false )
        {
            bound = true;

            s_schedules = new Tavik::FactorableUnique<Tavik::ScheduleManager>();
            s_schedules->setServiceProvider( ScriptEnvironment::provider() );

            PyObject * module = PyImport_AddModule( "ApiTest" );
            quillet::def_function( "makeNode", &makeNode, module );
            quillet::def_function( "destroyNode", &destroyNode, module );
            quillet::def_function( "updateNode", &updateNode, module );
            quillet::def_function( "linearSpeed", &linearSpeed, module );
            quillet::def_function( "angularSpeed", &angularSpeed, module );
            quillet::def_function( "punchHole", &punchHole, module );
            quillet::def_function( "imageNames", &names<Tavik::ResourceImage>, module );
            quillet::def_function( "hotSpotNames", &names<Tavik::HotSpot>, module );
            quillet::def_function( "makeResource", &makeResource, module );
            quillet::def_function( "destroyResource", &destroyResource, module );
            quillet::def_function( "schedules", &schedules, module );
            quillet::def_function( "updateSchedules", &updateSchedules, module );

            // check raises AssertionError with the reprs of its extra arguments, so a failing
            // statement shows the values involved. near allows a difference of up to 1e-4, and v2,
            // v3 and v4 apply it to each component.
            ASSERT_TRUE( ScriptEnvironment::run(
                "import ApiTest, Tavik\n"
                "from Tavik import *\n"
                // The interpreter runs optimised, without assert statements.
                "def check(condition, *info):\n"
                "    if not condition:\n"
                "        raise AssertionError(' '.join(repr(x) for x in info))\n"
                "def near(a, b):\n"
                "    return abs(a - b) < 1e-4\n"
                "def v2(v, x, y):\n"
                "    return near(v.x, x) and near(v.y, y)\n"
                "def v3(v, x, y, z):\n"
                "    return near(v.x, x) and near(v.y, y) and near(v.z, z)\n"
                "def v4(v, x, y, z, w):\n"
                "    return near(v.x, x) and near(v.y, y) and near(v.z, z) and near(v.w, w)\n"
                ) ) << ScriptEnvironment::lastError();
        }

        // Each test starts with an empty log, so contains() and output() see only what that test
        // wrote.
        ScriptEnvironment::logger().clear();
    }

    // The statements run in order. The first failing one stops the run, and the statements after
    // it never run.
    bool NodeScriptApiEnvironment::runAll( const std::vector<std::string> & _statements, std::string & _failure )
    {
        for( const std::string & statement : _statements )
        {
            if( ScriptEnvironment::run( statement ) == false )
            {
                // The failure text is the statement followed by the Python error it raised.
                _failure = statement + "\n  raised " + ScriptEnvironment::lastError();

                return false;
            }
        }

        return true;
    }
}

namespace DovalineTest
{
    void NodeScriptApiEnvironment::expectAll( const std::vector<std::string> & _statements )
    {
        std::string failure;
        // EXPECT_TRUE is used rather than ASSERT, so the test goes on after a failure and the
        // failure text appears in the test output.
        EXPECT_TRUE( runAll( _statements, failure ) ) << failure;
    }
}
