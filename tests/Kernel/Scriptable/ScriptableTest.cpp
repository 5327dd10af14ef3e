/*
 * Checks how Scriptable keeps its script object. getEmbed asks the _embedded override until it
 * gets a non-null object, then keeps it and reports it once through _embedding. setEmbed stores
 * the given object, taking over the caller's reference and dropping the one held before. When the
 * Scriptable ends, it drops its reference and unwraps the object, so the script side no longer
 * points at it. Reference counts are traced through TestScript, whose balanced() is checked at the
 * end of each test.
 */
#include "Kernel/Scriptable/Scriptable.h"

#include "Support/TestScript.h"

#include <gtest/gtest.h>

using namespace Tavik;

namespace
{
    // Hands out next once from _embedded, counting the calls, and records each object passed to
    // _embedding.
    class Wrapped
        : public Scriptable
    {
    public:
        ScriptObject * next = nullptr;
        int embedded = 0;
        std::vector<ScriptObject *> embedding;

    protected:
        ScriptObject * _embedded() override
        {
            ++embedded;

            // Clearing next makes any later call return null, so a repeated getEmbed can return
            // the object only if Scriptable kept it.
            ScriptObject * object = next;
            next = nullptr;

            return object;
        }

        void _embedding( ScriptObject * _embed ) override
        {
            embedding.push_back( _embed );
        }
    };

    TEST( ScriptableTest, TheScriptObjectIsMadeOnceAndUnwrappedAtTheEnd )
    {
        TestScript & script = TestScript::get();
        script.reset();

        ScriptObject * object = script.instance( "Wrapped" );

        {
            Wrapped wrapped;

            // Nothing made: nothing kept, and the next use asks again.
            EXPECT_EQ( nullptr, wrapped.getEmbed() );
            EXPECT_FALSE( wrapped.isEmbed() );

            object->scriptable = &wrapped;
            script.incref( object );
            wrapped.next = object;

            EXPECT_EQ( object, wrapped.getEmbed() );
            EXPECT_EQ( object, wrapped.getEmbed() );
            // One call gave the null answer before next was set and one gave the object; the
            // repeated getEmbed asked nothing.
            EXPECT_EQ( 2, wrapped.embedded );
            EXPECT_EQ( std::vector<ScriptObject *>{object}, wrapped.embedding );
            // instance starts the count at one, and the incref adds the reference the Scriptable
            // took over.
            EXPECT_EQ( 2, object->refcount );
        }

        // A script that still holds the object reaches no engine object.
        EXPECT_EQ( 1, object->refcount );
        EXPECT_TRUE( object->unwrapped );
        EXPECT_EQ( nullptr, object->scriptable );

        script.decref( object );
        EXPECT_TRUE( script.balanced() );
        script.reset();
    }

    TEST( ScriptableTest, SetEmbedTakesTheReferenceAndDropsTheHeldOne )
    {
        TestScript & script = TestScript::get();
        script.reset();

        ScriptObject * first = script.instance( "A" );
        ScriptObject * second = script.instance( "B" );

        {
            Wrapped wrapped;

            // The first setEmbed takes over instance's reference. The incref and a second setEmbed
            // of the same object then leave the count at one.
            wrapped.setEmbed( first );
            script.incref( first );
            wrapped.setEmbed( first );
            EXPECT_EQ( 1, first->refcount );

            wrapped.setEmbed( second );
            // Replacing first drops its last reference, but only the ending of a Scriptable
            // unwraps.
            EXPECT_EQ( 0, first->refcount );
            EXPECT_FALSE( first->unwrapped );
            EXPECT_EQ( second, wrapped.getEmbed() );
            // setEmbed never calls _embedded, but each of the three setEmbed calls reports through
            // _embedding.
            EXPECT_EQ( 0, wrapped.embedded );
            EXPECT_EQ( 3u, wrapped.embedding.size() );
        }

        // The Scriptable's end dropped second's only reference.
        EXPECT_EQ( 0, second->refcount );
        EXPECT_TRUE( script.balanced() );
        script.reset();
    }
}
