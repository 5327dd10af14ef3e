#include "Support/Script/ScriptChecks.h"

#include "Script/PythonSceneRemoveCallback/PythonSceneRemoveCallback.h"
#include "Script/ScriptObject/ScriptObject.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Kernel/Scriptable/ScriptBinding.h"

#include "quillet/quillet.h"

#include <gtest/gtest.h>

using namespace DovalineTest;

TEST( ScriptShutdownTest, TheConstsObjectIsNoneAfterItsRegistrationIsUndone )
{
    ASSERT_TRUE( ScriptEnvironment::run( "import Tavik\nbefore = Tavik.Consts" ) );
    expectScript( "str(before.Scene) == 'Scene'" );

    // The application undoes it at shut-down, before the interpreter stops.
    ScriptEnvironment::unregisterConsts();

    expectScript( "Tavik.Consts is None" );
}

// What outlives the interpreter: names made of script texts, generators and callbacks that hold
// script references. They let their script objects go while the interpreter still runs, and
// never reach it once it has stopped.
TEST( ScriptShutdownTest, WhatOutlivesTheInterpreterLetsItsScriptObjectsGo )
{
    Tavik::ScriptServiceInterface * script = ScriptEnvironment::script();

    ASSERT_TRUE( ScriptEnvironment::run( "import Tavik\nname = 'player_' + str(1)\nclass Hero(Tavik.Entity):\n    pass\nkeep = []\ndef finder(prototype):\n    return Hero\n" ) );

    PyObject * name = ScriptEnvironment::eval( "name" );
    tessel::const_string borrowed;
    ASSERT_TRUE( script->stringize( Tavik::scriptobject( name ), borrowed ) );
    Py_DECREF( name );

    PyObject * finder = ScriptEnvironment::eval( "finder" );
    Tavik::PrototypeGeneratorInterfacePtr generator = script->createEntityGenerator( ScriptEnvironment::cs( "Entity" ), ScriptEnvironment::cs( "Hero" ), Tavik::scriptobject( finder ) );
    Tavik::SceneRemoveCallbackInterfacePtr callback = new Tavik::FactorableUnique<Tavik::PythonSceneRemoveCallback>( finder );
    Py_DECREF( finder );

    ScriptEnvironment::stop();

    EXPECT_FALSE( quillet::is_initialized() );
    EXPECT_EQ( Tavik::ScriptBinding::get(), nullptr );

    // The name now holds a copy of its own.
    EXPECT_STREQ( borrowed.c_str(), "player_1" );
    EXPECT_TRUE( borrowed == ScriptEnvironment::cs( "player_1" ) );

    generator = nullptr;
    callback = nullptr;
}
