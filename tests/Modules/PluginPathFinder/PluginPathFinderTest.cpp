/*
 * Checks the path finder plugin's modules through the ScriptTest fixture, whose environment has
 * already run them. The first test shows that each registered module refuses a second run, that
 * the plugin's functions and classes appear on the Tavik script module, and that script cannot
 * build those classes directly. The second test finalizes the plugin. A stopped module then cannot
 * restart, while a running one keeps finding paths. Initializing the plugin again lets the stopped
 * module run, with the names imported afresh.
 */
#include "Support/Modules/ScriptTest.h"

#include "Modules/PluginPathFinder/PluginPathFinder.h"

#include "Interface/Kernel/ModuleServiceInterface.h"
#include "Interface/Kernel/PluginInterface.h"

namespace Tavik
{
    namespace
    {
        using namespace ModulesTest;

        typedef ScriptTest PluginPathFinderTest;

        TEST_F( PluginPathFinderTest, ModulesRunOnceByTheirRegisteredNames )
        {
            ModuleServiceInterface * modules = environment.moduleService();

            // The environment started all three, as a game's [Modules] list does.
            EXPECT_FALSE( modules->runModule( constString( "ModulePathFinder" ) ) );
            EXPECT_FALSE( modules->runModule( constString( "ModuleAreaOfInterest" ) ) );
            EXPECT_FALSE( modules->runModule( constString( "ModuleCollisionGround" ) ) );
            // A name that no module registered under is refused the same way.
            EXPECT_FALSE( modules->runModule( constString( "ModuleNothing" ) ) );

            // Without a service provider the plugin's init function fails.
            EXPECT_FALSE( initPluginPathFinder( nullptr ) );

            // Their script surface is there: functions and classes of Tavik.
            EXPECT_TRUE( check( "all(hasattr(Tavik, name) for name in ('createPathFinderGraph', 'createPathFinderMap', 'setPathFinderMapWeight', "
                "'createPathFinderWayAffertor', 'createCollisionGround', 'createCollisionMotorPosition', 'createCollisionMotorFollow', "
                "'createAOI', 'removeAOI', 'PathGraphNode', 'PathGraph', 'PathFinderMap', 'CollisionGround', 'CollisionObject', "
                "'PythonCollisionObject', 'CollisionRadar', 'PythonCollisionRadar', 'CollisionMotor', 'CollisionMotorFollow', "
                "'CollisionMotorPosition', 'AreaOfInterest', 'Trigger'))" ) );

            // Each of these classes, called from script as a constructor, fails with an error
            // naming 'new_interface', so script cannot build them directly.
            for( const char * name : {"CollisionGround", "CollisionObject", "CollisionMotor", "CollisionMotorFollow", "AreaOfInterest", "Trigger"} )
            {
                std::string code = std::string( name ) + "()";
                EXPECT_NE( std::string::npos, QuilletTest::errorOf( code.c_str() ).find( "not support 'new_interface'" ) ) << name;
            }
        }

        TEST_F( PluginPathFinderTest, AfterFinalizeNoneStartsAndTheRunningOnesGoOn )
        {
            ModuleServiceInterface * modules = environment.moduleService();
            PluginInterface * plugin = environment.plugin();

            plugin->finalize();

            // Stopped and started again: the factory is gone.
            modules->stopModule( constString( "ModuleAreaOfInterest" ) );
            EXPECT_FALSE( modules->runModule( constString( "ModuleAreaOfInterest" ) ) );
            EXPECT_FALSE( modules->runModule( constString( "ModulePathFinder" ) ) );

            // A running module holds nothing of its factory.
            run( "m = createPathFinderMap()\nm.setMap(96, 64, 16, 0)\nm.createPathFinder(vec2f(5, 5), vec2f(60, 40), record)\n" );
            // frameUntil advances frames until the script expression holds: the request must
            // produce one callback whose second item is True.
            EXPECT_TRUE( frameUntil( "len(calls) == 1 and calls[0][1] is True" ) );

            // Registered again, the stopped module runs again with a fresh script surface.
            ASSERT_TRUE( plugin->initialize( TestServices::get().provider() ) );
            EXPECT_TRUE( modules->runModule( constString( "ModuleAreaOfInterest" ) ) );
            // The names are imported again so that later script sees the re-registered functions.
            QuilletTest::run( "from Tavik import *\n" );

            run( "area = createAOI()\nremoveAOI(area)\n" );
        }
    }
}
