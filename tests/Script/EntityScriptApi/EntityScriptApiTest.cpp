/*
 * Checks, from both script and C++, how the script engine makes entities and scenes from classes
 * returned by prototype finders. A finder registered for a prototype name is called when that
 * prototype is first created, and the class it returns is kept. The tests trace lifecycle events
 * to the class's methods and match each C++ node to its embedded script object. They also cover
 * the logged failures when a finder's answer is not a usable class.
 */
#include "Support/Script/ScriptChecks.h"

#include "Script/ScriptObject/ScriptObject.h"

#include "Interface/Scene/NodeServiceInterface.h"
#include "Interface/Kernel/PrototypeServiceInterface.h"

#include "Scene/Entity/Entity.h"
#include "Scene/Scene/Scene.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

#include "quillet/type_cast.h"

#include <gtest/gtest.h>

#include <string>

using namespace DovalineTest;

namespace
{
    // Evaluates a script expression and extracts its entity. The evaluated reference is dropped
    // before returning, so the caller holds no Python reference, and Py_XDECREF tolerates a null
    // result.
    Tavik::Entity * entityOf( const char * _name )
    {
        PyObject * object = ScriptEnvironment::eval( _name );
        Tavik::Entity * entity = quillet::extract<Tavik::Entity *>( object );
        Py_XDECREF( object );

        return entity;
    }

    class EntityScriptApiTest
        : public testing::Test
    {
    protected:
        void SetUp() override
        {
            ScriptEnvironment::provider();
            ASSERT_TRUE( ScriptEnvironment::run( "import Tavik\nfrom Tavik import Entity, Scene" ) ) << ScriptEnvironment::lastError();
            ScriptEnvironment::logger().clear();
        }
    };
}

TEST_F( EntityScriptApiTest, AFinderNamesTheClassAndTheEntityIsTheObjectItsEventsSee )
{
    ASSERT_TRUE( ScriptEnvironment::run(
        "events = []\n"
        "class Hero(Entity):\n"
        "    def onCreate(self):\n"
        "        events.append(('create', self))\n"
        "    def onCompile(self):\n"
        "        events.append(('compile', self))\n"
        "    def onActivate(self):\n"
        "        events.append(('activate', self))\n"
        "    def onDeactivate(self):\n"
        "        events.append(('deactivate', self))\n"
        "    def onDestroy(self):\n"
        "        events.append(('destroy', self))\n"
        "asked = []\n"
        "def findHero(name):\n"
        "    asked.append(name)\n"
        "    return Hero\n"
        "registered = Tavik.addEntityPrototypeFinder('Hero', findHero)\n" ) ) << ScriptEnvironment::lastError();

    // The finder is not asked until the class is needed, then once for good.
    expectScript( "registered == True and asked == []" );

    ASSERT_TRUE( ScriptEnvironment::run( "hero = Tavik.createEntity('Hero')\nsecond = Tavik.createEntity('Hero')" ) ) << ScriptEnvironment::lastError();
    expectScript( "asked == ['Hero'] and isinstance(asked[0], Tavik.ConstString)" );
    // Each creation builds a new instance of the found class and calls its onCreate.
    expectScript( "events == [('create', hero), ('create', second)] and type(hero) is Hero and hero is not second" );
    expectScript( "str(hero.getPrototype()) == 'Hero' and Tavik.importEntity('Hero') is Hero" );

    Tavik::Entity * hero = entityOf( "hero" );
    ASSERT_NE( hero, nullptr );
    // The node's type is Entity, whatever prototype made it.
    EXPECT_STREQ( hero->getType().c_str(), "Entity" );
    PyObject * heroObject = ScriptEnvironment::eval( "hero" );
    // eval returns a new reference, which is released right after the identity check.
    EXPECT_EQ( Tavik::pyobject( hero->getEmbed() ), heroObject );
    Py_XDECREF( heroObject );

    Tavik::NodeServiceInterface * nodeService = Tavik::Helper::getService<Tavik::NodeServiceInterface>( ScriptEnvironment::provider() );
    // createEntity leaves the entity without a parent.
    EXPECT_TRUE( nodeService->isHomeless( hero ) );

    // The class's methods are its events, called with the entity's own script object.
    hero->removeFromParent();
    ASSERT_TRUE( ScriptEnvironment::run( "events.clear()" ) );
    // Enabling runs compile and then activate, in that order.
    EXPECT_TRUE( hero->enable() );
    expectScript( "events == [('compile', hero), ('activate', hero)]" );

    ASSERT_TRUE( ScriptEnvironment::run( "events.clear()" ) );
    hero->destroy();
    // After destroy only the set of events is checked, not their order.
    expectScript( "sorted(e[0] for e in events) == ['deactivate', 'destroy'] and all(e[1] is hero for e in events)" );
    // Once destroyed, the script object is unbound from its node, so its methods raise.
    expectRaises( "hero.getPrototype()", "unbind object" );

    // Entities in use: a second finder for the prototype is refused and the first stays.
    ScriptEnvironment::logger().clear();
    // The lambda is never called, because the refusal happens at registration while entities of
    // Hero exist.
    ASSERT_TRUE( ScriptEnvironment::run( "again = Tavik.addEntityPrototypeFinder('Hero', lambda name: None)" ) );
    expectScript( "again == False" );
    EXPECT_TRUE( ScriptEnvironment::logger().contains( Tavik::LM_ERROR, "PrototypeManager::addPrototype add Entity:Hero alredy exist and use!" ) );
    // Creation still uses the first finder's class.
    expectScript( "type(Tavik.createEntity('Hero')) is Hero" );

    ASSERT_TRUE( ScriptEnvironment::run( "del hero, second" ) );
}

TEST_F( EntityScriptApiTest, FindersThatAnswerNoEngineClassAreAskedAgainUntilTheyDo )
{
    ASSERT_TRUE( ScriptEnvironment::run(
        "answer = None\n"
        "def findGhost(name):\n"
        "    return answer\n"
        "class Plain:\n"
        "    pass\n"
        "class NodeOnly(Tavik.Node):\n"
        "    pass\n"
        "class Quiet(Entity):\n"
        "    pass\n"
        "Tavik.addEntityPrototypeFinder('Ghost', findGhost)\n" ) ) << ScriptEnvironment::lastError();

    // A None answer fails at the create stage. The finder is asked again on the next try, as the
    // different error below shows.
    expectRaises( "Tavik.createEntity('Ghost')", "Error: can't create Entity 'Ghost'" );
    EXPECT_TRUE( ScriptEnvironment::logger().contains( Tavik::LM_ERROR, "PythonPrototypeGenerator prototype Entity invalid type create" ) );
    ScriptEnvironment::logger().clear();

    ASSERT_TRUE( ScriptEnvironment::run( "answer = Plain" ) );
    // A class not derived from a bound engine class fails one stage later, at initialize.
    expectRaises( "Tavik.createEntity('Ghost')", "Error: can't create Entity 'Ghost'" );
    EXPECT_TRUE( ScriptEnvironment::logger().contains( Tavik::LM_ERROR, "PythonPrototypeGenerator prototype Entity invalid type initialize" ) );
    ScriptEnvironment::logger().clear();

    // Derived from a bound class, but no entity can be made of it.
    ASSERT_TRUE( ScriptEnvironment::run( "answer = NodeOnly" ) );
    expectRaises( "Tavik.createEntity('Ghost')", "Error: can't create Entity 'Ghost'" );
    // Here the class is accepted, but making its object fails inside the engine, so two errors are
    // logged.
    EXPECT_TRUE( ScriptEnvironment::logger().contains( Tavik::LM_ERROR, "ScriptEngine.createEntity: can't create object 'Entity' (invalid create)" ) );
    EXPECT_TRUE( ScriptEnvironment::logger().contains( Tavik::LM_ERROR, "EntityPrototypeGenerator can't generate Entity Ghost" ) );

    // A class, once found, stays the prototype's: the finder is not asked again.
    ASSERT_TRUE( ScriptEnvironment::run( "answer = Quiet" ) );
    expectRaises( "Tavik.createEntity('Ghost')", "Error: can't create Entity 'Ghost'" );

    // A class without events makes entities all the same.
    ASSERT_TRUE( ScriptEnvironment::run( "Tavik.addEntityPrototypeFinder('Quiet', findGhost)\nquiet = Tavik.createEntity('Quiet')" ) ) << ScriptEnvironment::lastError();
    expectScript( "type(quiet) is Quiet" );

    ScriptEnvironment::logger().clear();
    // An unknown prototype gives None and an error log rather than raising.
    expectScript( "Tavik.importEntity('Nope') is None" );
    EXPECT_TRUE( ScriptEnvironment::logger().contains( Tavik::LM_ERROR, "ScriptEngine::importEntity: can't import 'Entity' 'Nope'" ) );

    ASSERT_TRUE( ScriptEnvironment::run( "del quiet" ) );
}

TEST_F( EntityScriptApiTest, ScenesComeFromTheirFindersAndScriptsMayMakeEntitiesDirectly )
{
    ASSERT_TRUE( ScriptEnvironment::run(
        "class Menu(Scene):\n"
        "    made = []\n"
        "    def onCreate(self):\n"
        "        Menu.made.append(self)\n"
        "Tavik.addScenePrototypeFinder('Menu', lambda name: Menu)\n" ) ) << ScriptEnvironment::lastError();

    Tavik::PrototypeServiceInterface * prototypes = Tavik::Helper::getService<Tavik::PrototypeServiceInterface>( ScriptEnvironment::provider() );

    // generatePrototype takes the category and the prototype name, and its result is cast to Scene
    // here.
    Tavik::Scene * scene = static_cast<Tavik::Scene *>(prototypes->generatePrototype( ScriptEnvironment::cs( "Scene" ), ScriptEnvironment::cs( "Menu" ) ));
    ASSERT_NE( scene, nullptr );
    EXPECT_STREQ( scene->getType().c_str(), "Scene" );
    EXPECT_STREQ( scene->getPrototype().c_str(), "Menu" );

    // onCreate ran exactly once, and the instance is both a Scene and an Entity.
    expectScript( "len(Menu.made) == 1 and isinstance(Menu.made[0], Scene) and isinstance(Menu.made[0], Entity)" );
    // A newly made scene has no parent scene and no main layer.
    expectScript( "Menu.made[0].isSubScene() == False and Menu.made[0].getParentScene() is None and Menu.made[0].getMainLayer() is None" );
    PyObject * made = ScriptEnvironment::eval( "Menu.made[0]" );
    EXPECT_EQ( Tavik::pyobject( scene->getEmbed() ), made );
    Py_XDECREF( made );

    // Calling the class makes a node of its type, whose script object it is.
    ASSERT_TRUE( ScriptEnvironment::run( "direct = Entity()" ) ) << ScriptEnvironment::lastError();
    Tavik::Entity * direct = entityOf( "direct" );
    ASSERT_NE( direct, nullptr );
    EXPECT_STREQ( direct->getType().c_str(), "Entity" );
    // The reference returned by eval is released on the next line through the embed pointer, which
    // is the same object.
    EXPECT_EQ( Tavik::pyobject( direct->getEmbed() ), ScriptEnvironment::eval( "direct" ) );
    Py_DECREF( Tavik::pyobject( direct->getEmbed() ) );

    // The constructor takes no arguments, so any argument raises.
    expectRaises( "Entity(1)", "construct have 0 args, but you call 1 params" );

    // The script references are dropped before the nodes are destroyed.
    ASSERT_TRUE( ScriptEnvironment::run( "del direct\nMenu.made.clear()" ) );
    direct->destroy();
    scene->destroy();
}
