/*
 * Checks how a node joins its script side. setEventListener moves the eight global mouse and key
 * handlers out of a keyword dict into the node's events and leaves any other key in the dict;
 * removeEventListener drops those events again, and a null dict is only logged. The script object
 * wrapping a node takes the node's type name and points back at it until destroy unwraps it, while
 * a reference held elsewhere keeps the object itself alive. A type the script service refuses gets
 * no object at all. Each test relies on ScriptedNodeTest's script, logger and TestNode helpers.
 */
#include "Support/Scene/ScriptedNodeTest.h"

#include "Kernel/Eventable/EventId.h"

namespace Tavik
{
    namespace
    {
        // The alias gives these tests their own suite name while keeping ScriptedNodeTest's script
        // and logger members.
        typedef ScriptedNodeTest NodeEventTest;

        TEST_F( NodeEventTest, SetEventListenerRegistersTheGlobalHandlersAndKeepsOtherKeys )
        {
            TestNode * node = TestNode::make( "Button" );

            ScriptObject * kwds = script.dict();
            // Eight global-handler keys, plus onActivate, which a plain node does not take.
            const char * keys[] = {
                "onGlobalHandleMouseButtonEvent", "onGlobalHandleMouseButtonEvent2", "onGlobalHandleMouseButtonEventBegin",
                "onGlobalHandleMouseButtonEventEnd", "onGlobalHandleMouseMove", "onGlobalHandleMouseWheel",
                "onGlobalHandleKeyEvent", "onGlobalHandleKeyEvent2", "onActivate"
            };

            for( const char * key : keys )
            {
                script.setItem( kwds, key, script.handler( key ) );
            }

            // This call takes the recognised keys out of kwds, and the size check below depends on
            // that removal.
            node->setEventListener( kwds );

            const EventId events[] = {
                EVENT_GLOBAL_MOUSE_BUTTON, EVENT_GLOBAL_MOUSE_BUTTON2, EVENT_GLOBAL_MOUSE_BUTTON_BEGIN, EVENT_GLOBAL_MOUSE_BUTTON_END,
                EVENT_GLOBAL_MOUSE_MOVE, EVENT_GLOBAL_MOUSE_WHEEL, EVENT_GLOBAL_KEY, EVENT_GLOBAL_KEY2
            };

            for( EventId event : events )
            {
                // The check goes through the Eventable itself, and the event's name in the failure
                // message shows which one was missing.
                EXPECT_TRUE( node->getEventable()->hasEvent( event ) ) << getEventName( event );
            }

            // A plain node raises no onActivate: the key is left for whoever knows it.
            EXPECT_FALSE( node->hasEvent( EVENT_ACTIVATE ) );
            // Only onActivate is left, so exactly the eight global keys were taken out of the
            // dict.
            EXPECT_EQ( 1u, kwds->items.size() );
            EXPECT_TRUE( script.dictContains( kwds, "onActivate" ) );

            // After removal every one of the eight events is gone, checked this time through the
            // node.
            node->removeEventListener();

            for( EventId event : events )
            {
                EXPECT_FALSE( node->hasEvent( event ) ) << getEventName( event );
            }

            // A null dict changes nothing and only logs an error that names the node.
            node->setEventListener( nullptr );
            EXPECT_TRUE( logger.contains( LM_ERROR, "Node Button setEventListener wait kwds" ) );

            // The test owns kwds and drops its reference before the node is destroyed.
            script.decref( kwds );
            node->destroy();
        }

        TEST_F( NodeEventTest, TheScriptObjectIsTheWrappedNodeUntilTheNodeIsDestroyed )
        {
            TestNode * node = TestNode::make( "Hero" );
            // Setting the type builds the script wrapper, which takes its name from the type.
            node->setType( testName( "Sprite" ) );

            ScriptObject * embed = node->getScriptable()->getEmbed();
            ASSERT_NE( nullptr, embed );
            EXPECT_EQ( "Sprite", embed->name );
            // The wrapper's back pointer is the node's Scriptable base, and the node hands out the
            // same object.
            EXPECT_EQ( static_cast<Scriptable *>(node), embed->scriptable );
            EXPECT_EQ( embed, node->getEmbed() );

            // A script keeps the object past the node.
            script.incref( embed );

            node->destroy();

            // Destroy unwraps the object instead of freeing it: the back pointer is cleared and a
            // refcount of 1 means only the test's reference remains.
            EXPECT_TRUE( embed->unwrapped );
            EXPECT_EQ( nullptr, embed->scriptable );
            EXPECT_EQ( 1, embed->refcount );

            script.decref( embed );
        }

        TEST_F( NodeEventTest, ANodeTypeWithoutScriptClassHasNoScriptObject )
        {
            // Wrapping fails for this type name, so setType leaves the node without a script
            // object and logs the failure.
            TestScriptService::get()->refuse( "Secret" );

            TestNode * node = TestNode::make( "Hidden" );
            node->setType( testName( "Secret" ) );

            EXPECT_EQ( nullptr, node->getEmbed() );
            EXPECT_FALSE( node->isEmbed() );
            EXPECT_TRUE( logger.contains( LM_ERROR, "ScriptEngine::wrap not found type Secret" ) );

            node->destroy();
        }
    }
}
