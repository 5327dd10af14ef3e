/*
 * Tests the event table: its names, registration from dictionaries and object attributes,
 * replacement and removal, and the calls that run a registered handler and check or convert its
 * result. Each test builds handlers in the test script world, which counts references and records
 * calls and script errors. Tests then read those counts to show who owns each object. The fixture
 * resets that world before each test, and TearDown expects it to be balanced, so a test must give
 * back every reference it takes. Error reports are read back from the shared test logger.
 */
#include "Kernel/Eventable/Eventable.h"
#include "Kernel/Eventable/EventCall.h"
#include "Kernel/Eventable/EventCallResult.h"
#include "Kernel/Eventable/EventId.h"
#include "Kernel/Scriptable/Scriptable.h"

#include "Support/TestScript.h"
#include "Support/TestServices.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tavik;

namespace
{
    class EventableTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            script.reset();
            logger.clear();
        }

        void TearDown() override
        {
            // Any reference the test left unreleased fails the test here, before the reset clears
            // it away.
            EXPECT_TRUE( script.balanced() );

            script.reset();
        }

        // A dictionary holding _callable under _key (the dictionary takes the reference).
        ScriptObject * kwds( const char * _key, ScriptObject * _value )
        {
            ScriptObject * dict = script.dict();
            script.setItem( dict, _key, _value );

            return dict;
        }

        // References to process-wide objects shared by every test in this file; SetUp clears their
        // state so one test's calls and messages don't show in the next.
        TestScript & script = TestScript::get();
        TestLogger & logger = TestServices::get().logger();
        ServiceProviderInterface * provider = TestServices::get().provider();
    };

    // Events with an older name report it and the rest their enumerator name; ids outside the
    // range, above or below, give an empty text rather than null.
    TEST_F( EventableTest, EventNamesAreTheEnumeratorsOrTheOlderNames )
    {
        EXPECT_STREQ( "EVENT_ACTIVATE", getEventName( EVENT_ACTIVATE ) );
        EXPECT_STREQ( "onFrameTick", getEventName( EVENT_FRAME_TICK ) );
        EXPECT_STREQ( "onClose", getEventName( EVENT_CLOSE ) );
        EXPECT_STREQ( "__EVENT_LAST__", getEventName( __EVENT_LAST__ ) );
        EXPECT_STREQ( "", getEventName( 87 ) );
        EXPECT_STREQ( "", getEventName( -1 ) );

        // The script name can differ from the older name: EVENT_CLOSE is "onClose" to getEventName
        // but "onCloseWindow" here, and events with no script name give null.
        EXPECT_STREQ( "onCloseWindow", getEventScriptName( EVENT_CLOSE ) );
        EXPECT_STREQ( "onSubScene", getEventScriptName( EVENT_ON_SUB_SCENE ) );
        EXPECT_EQ( nullptr, getEventScriptName( EVENT_KEY2 ) );
        EXPECT_EQ( nullptr, getEventScriptName( __EVENT_BEGIN__ ) );
    }

    TEST_F( EventableTest, RegisterEventTakesTheKeyAndOwnsTheCallable )
    {
        Eventable events;

        // Each handler's first reference goes to the dictionary; the extra incref is the test's
        // own, so counts can still be read after the table lets go.
        ScriptObject * onActivate = script.handler( "onActivate" );
        ScriptObject * other = script.handler( "other" );
        script.incref( onActivate );
        script.incref( other );

        ScriptObject * dict = this->kwds( "onActivate", onActivate );
        script.setItem( dict, "onOther", other );

        bool exist = false;
        // registerEvent moves the value under the given key out of the dictionary into the table
        // and sets exist to true when it found one.
        EXPECT_TRUE( events.registerEvent( EVENT_ACTIVATE, "onActivate", dict, &exist ) );
        EXPECT_TRUE( exist );
        EXPECT_EQ( onActivate, events.getEvent( EVENT_ACTIVATE ) );

        // The key is used up; keys of other events stay.
        EXPECT_FALSE( script.dictContains( dict, "onActivate" ) );
        EXPECT_TRUE( script.dictContains( dict, "onOther" ) );
        // Two references: the test's own and the table's, which is the one the dictionary gave up.
        EXPECT_EQ( 2, onActivate->refcount );

        events.removeEvent( EVENT_ACTIVATE );
        EXPECT_FALSE( events.hasEvent( EVENT_ACTIVATE ) );
        // Removal releases only the table's reference.
        EXPECT_EQ( 1, onActivate->refcount );

        script.decref( onActivate );
        script.decref( other );
        script.decref( dict );
    }

    TEST_F( EventableTest, RegisterEventRemovesOrRefuses )
    {
        Eventable events;

        ScriptObject * first = script.handler( "first" );
        script.incref( first );
        // A first registration that the refusing cases below must leave in place.
        ASSERT_TRUE( events.registerEvent( EVENT_ACTIVATE, "onActivate", this->kwds( "onActivate", first ), nullptr ) );

        struct Case
        {
            const char * what;
            ScriptObject * kwds;
            bool result;
            bool registered;
            bool existWritten;
        };

        // The handler stays owned by this dictionary, since the key asked for is not in it.
        ScriptObject * missing = this->kwds( "onDeactivate", script.handler( "x" ) );
        ScriptObject * notDict = script.integer( 1 );
        ScriptObject * none = this->kwds( "onActivate", script.none() );

        // The cases run in order against one table: the two refusals must keep the first handler,
        // then None under the key removes it, and the null dictionary then finds nothing and
        // leaves it removed.
        const Case cases[] = {
            {"not a dictionary", notDict, false, true, false},
            {"no such key", missing, false, true, false},
            {"None under the key", none, true, false, true},
            {"no dictionary", nullptr, true, false, true},
        };

        for( const Case & c : cases )
        {
            // Starts true so that a write of false can be told apart from no write at all.
            bool exist = true;

            EXPECT_EQ( c.result, events.registerEvent( EVENT_ACTIVATE, "onActivate", c.kwds, &exist ) ) << c.what;
            EXPECT_EQ( c.registered, events.hasEvent( EVENT_ACTIVATE ) ) << c.what;
            // A refused registration leaves the flag as it was; a removal clears it.
            EXPECT_EQ( c.existWritten == false, exist ) << c.what;
        }

        EXPECT_TRUE( script.dictContains( missing, "onDeactivate" ) );
        EXPECT_FALSE( script.dictContains( none, "onActivate" ) );
        // Back to the test's own reference: the removal by None released the table's.
        EXPECT_EQ( 1, first->refcount );

        script.decref( first );
        script.decref( missing );
        script.decref( notDict );
        script.decref( none );
    }

    TEST_F( EventableTest, RegisteringAnIdTwiceKeepsTheSecondAndReleasesTheFirst )
    {
        Eventable events;

        ScriptObject * first = script.handler( "first" );
        ScriptObject * second = script.handler( "second" );
        script.incref( first );
        script.incref( second );

        events.registerEvent( EVENT_FOCUS, "onFocus", this->kwds( "onFocus", first ), nullptr );
        events.registerEvent( EVENT_DESTROY, "onDestroy", this->kwds( "onDestroy", script.handler( "d" ) ), nullptr );
        events.registerEvent( EVENT_FOCUS, "onFocus", this->kwds( "onFocus", second ), nullptr );

        EXPECT_EQ( second, events.getEvent( EVENT_FOCUS ) );
        // Registering EVENT_FOCUS again released the table's reference to first, leaving only the
        // test's.
        EXPECT_EQ( 1, first->refcount );
        EXPECT_EQ( 2, second->refcount );

        // removeEvents releases every handler, the one for EVENT_DESTROY included.
        events.removeEvents();

        EXPECT_EQ( nullptr, events.getEvent( EVENT_FOCUS ) );
        EXPECT_FALSE( events.hasEvent( EVENT_DESTROY ) );
        EXPECT_EQ( 1, second->refcount );

        script.decref( first );
        script.decref( second );

        // The dictionaries are garbage by now; the script world is reset after the test.
        for( const std::string & error : script.errors() )
        {
            ADD_FAILURE() << error;
        }
    }

    TEST_F( EventableTest, LookupFindsEveryIdWhateverTheOrderOfRegistration )
    {
        ScriptObject * owner = script.instance( "Owner" );

        // Registered in this fixed order; each lookup below must still find its own handler.
        const EventId ids[] = {EVENT_RELEASE, EVENT_DESTROY, EVENT_CREATE, EVENT_COMPILE, EVENT_ACTIVATE, EVENT_PREPARATION};

        ScriptObject * handlers[6];

        {
            // Inner scope so the table is destroyed before the counts after it are checked.
            Eventable events;

            for( int index = 0; index != 6; ++index )
            {
                handlers[index] = script.handler( getEventScriptName( ids[index] ) );
                script.incref( handlers[index] );
                // setItem gives the handler's first reference to owner; registerEventMethod then
                // takes one of its own instead of removing the attribute.
                script.setItem( owner, getEventScriptName( ids[index] ), handlers[index] );

                EXPECT_TRUE( events.registerEventMethod( ids[index], getEventScriptName( ids[index] ), owner, nullptr ) );
            }

            for( int index = 0; index != 6; ++index )
            {
                EXPECT_EQ( handlers[index], events.getEvent( ids[index] ) );
                // Three references: the owner's attribute, the test's incref and the table's.
                EXPECT_EQ( 3, handlers[index]->refcount );
            }

            EXPECT_FALSE( events.hasEvent( EVENT_DEACTIVATE ) );
            EXPECT_EQ( nullptr, events.getEvent( __EVENT_LAST__ ) );
        }

        // The table's references go with it.
        for( ScriptObject * handler : handlers )
        {
            // The owner and the test still hold theirs; the test releases its own here, and the
            // owner's go when the owner is released.
            EXPECT_EQ( 2, handler->refcount );
            script.decref( handler );
        }

        script.decref( owner );
    }

    TEST_F( EventableTest, RegisterEventMethodStoresAnyAttributeAndKeepsOnMissing )
    {
        Eventable events;

        ScriptObject * klass = script.instance( "MyEntity" );
        // The attribute takes the handler's only reference.
        script.setItem( klass, "onActivate", script.handler( "onActivate" ) );

        bool exist = false;
        ASSERT_TRUE( events.registerEventMethod( EVENT_ACTIVATE, "onActivate", klass, &exist ) );
        EXPECT_TRUE( exist );

        ScriptObject * other = script.instance( "Other" );
        script.setItem( other, "onActivate", script.none() );

        // Missing attribute: refused, the older registration stays.
        exist = true;
        // Asked for an attribute that other lacks, so the registration is refused and
        // EVENT_ACTIVATE keeps klass's handler.
        EXPECT_FALSE( events.registerEventMethod( EVENT_ACTIVATE, "onDeactivate", other, &exist ) );
        EXPECT_TRUE( events.hasEvent( EVENT_ACTIVATE ) );

        // None is an attribute like any other.
        EXPECT_TRUE( events.registerEventMethod( EVENT_ACTIVATE, "onActivate", other, &exist ) );
        EXPECT_TRUE( script.isNone( events.getEvent( EVENT_ACTIVATE ) ) );

        // A null owner clears the registration and writes false to exist.
        EXPECT_TRUE( events.registerEventMethod( EVENT_ACTIVATE, "onActivate", nullptr, &exist ) );
        EXPECT_FALSE( exist );
        EXPECT_FALSE( events.hasEvent( EVENT_ACTIVATE ) );

        script.decref( klass );
        script.decref( other );
    }

    TEST_F( EventableTest, CallExpectsNoneAndLogsAnyOtherResult )
    {
        // A handler returning None, one returning the integer 1, and one whose call fails as a
        // script error with no result.
        ScriptObject * handlers[] = {
            script.handler( "onActivate" ),
            script.answer( "onActivate", script.integer( 1 ) ),
            script.answer( "onActivate", nullptr )
        };

        ScriptObject * self = script.instance( "Node" );

        // One EventCall is initialized again for each handler in turn.
        EventCall call;

        call.initialize( provider, EVENT_ACTIVATE, handlers[0] );
        EXPECT_TRUE( call.call( "(O)", self ) );
        // The journal records each call with its argument as the script would print it.
        EXPECT_EQ( std::vector<std::string>{"onActivate(<Node object>)"}, script.journal() );
        EXPECT_TRUE( logger.take().empty() );

        call.initialize( provider, EVENT_ACTIVATE, handlers[1] );
        // Any result other than None makes call return false and logs an error naming the event,
        // the handler and the result.
        EXPECT_FALSE( call.call( "(O)", self ) );
        EXPECT_TRUE( logger.contains( LM_ERROR, "Eventable: 'EVENT_ACTIVATE' '<function onActivate>' must return 'None', but return '1'" ) ) << logger.text();
        logger.clear();

        // A script error: printed by the binding, nothing logged here.
        call.initialize( provider, EVENT_ACTIVATE, handlers[2] );
        EXPECT_FALSE( call.call( "(O)", self ) );
        EXPECT_EQ( std::vector<std::string>{"error in onActivate"}, script.errors() );
        EXPECT_TRUE( logger.take().empty() );

        // The object that could not be made fails like a script error.
        call.initialize( provider, EVENT_ACTIVATE, handlers[0] );
        // A null argument for an "O" format entry makes the call fail.
        EXPECT_FALSE( call.call( "(O)", static_cast<ScriptObject *>(nullptr) ) );

        for( ScriptObject * handler : handlers )
        {
            // Calls keep no lasting references: each handler is back to the one it was made with.
            EXPECT_EQ( 1, handler->refcount );
            script.decref( handler );
        }

        script.decref( self );
    }

    TEST_F( EventableTest, AHandlerThatReplacesItselfRunsToItsEnd )
    {
        Eventable events;

        ScriptObject * replacement = script.handler( "replacement" );
        int refcountInside = 0;

        // While running, this handler registers EVENT_USER again, which makes the table release
        // its reference to this very handler.
        ScriptObject * first = script.callable( "first", [&]( TestScriptCall & _call ) -> ScriptObject *
        {
            script.incref( replacement );
            events.registerEvent( EVENT_USER, "onUserEvent", this->kwds( "onUserEvent", replacement ), nullptr );

            // Read after the table has let go, so a count of 1 is the reference the running call
            // holds.
            refcountInside = _call.callable->refcount;

            return script.none();
        } );

        // The dictionary's only reference moves to the table, which is then the handler's only
        // owner.
        events.registerEvent( EVENT_USER, "onUserEvent", this->kwds( "onUserEvent", first ), nullptr );

        EventCall call;
        call.initialize( provider, EVENT_USER, events.getEvent( EVENT_USER ) );
        EXPECT_TRUE( call.call( "()" ) );

        EXPECT_EQ( 1, refcountInside );
        // Zero once the call returns: the call released its reference only after the handler had
        // finished.
        EXPECT_EQ( 0, first->refcount );
        EXPECT_EQ( replacement, events.getEvent( EVENT_USER ) );

        events.removeEvents();
    }

    TEST_F( EventableTest, TypedCallsConvertOrFallBackToTheDefault )
    {
        struct Case
        {
            const char * what;
            ScriptObject * result;
            bool successful;
            bool value;
            const char * log;
        };

        // Numbers convert by their truth value; None and text are refused with a logged error, and
        // a script error is refused without one, each leaving the default true.
        const Case cases[] = {
            {"True", script.boolean( true ), true, true, nullptr},
            {"zero", script.integer( 0 ), true, false, nullptr},
            {"2.5", script.real( 2.5 ), true, true, nullptr},
            {"None", script.none(), false, true, "Eventable: 'EVENT_KEY' '<function onHandleKeyEvent>' must return 'b', but return 'None'"},
            {"text", script.text( "yes" ), false, true, "Eventable: 'EVENT_KEY' '<function onHandleKeyEvent>' extract invalid 'yes':<class 'str'> not cast to b"},
            {"script error", nullptr, false, true, nullptr},
        };

        for( const Case & c : cases )
        {
            ScriptObject * handler = script.answer( "onHandleKeyEvent", c.result );

            EventCallResult call;
            call.initialize( provider, EVENT_KEY, handler );

            bool value = false;
            // callBool takes the output, the value to write on failure, the argument format and
            // the arguments; value starts false so that the default true shows when it is written.
            EXPECT_EQ( c.successful, call.callBool( value, true, "(IffIOO)", 1u, 0.5f, 0.25f, 2u, script.getBool( true ), script.getBool( false ) ) ) << c.what;
            EXPECT_EQ( c.value, value ) << c.what;

            if( c.log != nullptr )
            {
                EXPECT_TRUE( logger.contains( LM_ERROR, c.log ) ) << c.what << ": " << logger.text();
            }
            else
            {
                EXPECT_TRUE( logger.take().empty() ) << c.what;
            }

            logger.clear();

            script.decref( handler );
        }

        // Only the first case's call is checked for how the arguments were passed: unsigned, two
        // floats, unsigned and the two booleans, in order.
        EXPECT_EQ( "onHandleKeyEvent(1, 0.5, 0.25, 2, True, False)", script.journal().front() );
    }

    TEST_F( EventableTest, UnsignedObjectAndScriptableResults )
    {
        EventCallResult call;

        std::uint32_t number = 0;
        ScriptObject * three = script.answer( "f", script.real( 3.9 ) );
        call.initialize( provider, EVENT_USER, three );
        // The real 3.9 is truncated to 3.
        EXPECT_TRUE( call.callUnsigned( number, 9, "()" ) );
        EXPECT_EQ( 3u, number );

        ScriptObject * text = script.answer( "f", script.text( "x" ) );
        call.initialize( provider, EVENT_USER, text );
        // Text does not convert, so the default 9 is written.
        EXPECT_FALSE( call.callUnsigned( number, 9, "()" ) );
        EXPECT_EQ( 9u, number );
        EXPECT_TRUE( logger.contains( "extract invalid 'x':<class 'str'> not cast to j" ) );

        // The object comes with a reference of the caller's own.
        ScriptObject * internal = script.instance( "Internal" );
        script.incref( internal );
        ScriptObject * movie = script.answer( "onMovieGetInternal", internal );
        call.initialize( provider, EVENT_MOVIE_GET_INTERNAL, movie );
        ScriptObject * object = nullptr;
        // Three references: the test's, the one the answering handler holds, and the one
        // callObject hands back, which the test releases next.
        EXPECT_TRUE( call.callObject( object, nullptr, "(OO)", internal, internal ) );
        EXPECT_EQ( internal, object );
        EXPECT_EQ( 3, internal->refcount );
        script.decref( object );

        ScriptObject * none = script.answer( "onMovieGetInternal", script.none() );
        call.initialize( provider, EVENT_MOVIE_GET_INTERNAL, none );
        // A None result fails and writes the default, internal, to the output.
        EXPECT_FALSE( call.callObject( object, internal, "()" ) );
        EXPECT_EQ( internal, object );
        EXPECT_TRUE( logger.contains( "Eventable: 'EVENT_MOVIE_GET_INTERNAL' '<function onMovieGetInternal>' must return 'P7_object', but return 'None'" ) );

        // A Scriptable whose embedding hook returns null; only its address is checked.
        class Engine
            : public Scriptable
        {
        protected:
            ScriptObject * _embedded() override
            {
                return nullptr;
            }
        } engine;

        ScriptObject * wrapped = script.instance( "Engine" );
        // The wrapper instance points back at engine, which is what callScriptable hands out.
        wrapped->scriptable = &engine;
        ScriptObject * scriptable = script.answer( "f", wrapped );
        call.initialize( provider, EVENT_USER, scriptable );
        Scriptable * found = nullptr;
        EXPECT_TRUE( call.callScriptable( found, nullptr, "()" ) );
        EXPECT_EQ( &engine, found );

        call.initialize( provider, EVENT_USER, three );
        // A real number has no Scriptable behind it, so the default null is written.
        EXPECT_FALSE( call.callScriptable( found, nullptr, "()" ) );
        EXPECT_EQ( nullptr, found );
        EXPECT_TRUE( logger.contains( "not cast to PN5Tavik10ScriptableE" ) );

        // Each handler holds the reference to its answer, so releasing the handlers releases those
        // results as well.
        for( ScriptObject * handler : {three, text, movie, none, scriptable} )
        {
            script.decref( handler );
        }

        script.decref( internal );
    }
}
