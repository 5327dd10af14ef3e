// The reference count under every resource: the hooks run on the first and the last reference
// only, a failed first reference leaves nothing counted, and an extra release changes nothing.

#include "Resources/Reference/Reference.h"

#include <gtest/gtest.h>

#include <string>

namespace Tavik
{
    namespace
    {
        // HookedReference writes each hook call into hooks: "+" for a first-reference hook that
        // succeeds, "!" for one that refuses, and "-" for the last-release hook. One string
        // comparison then checks both the order of the calls and how many there were.
        class HookedReference
            : public Reference
        {
        public:
            // This is the value _incrementZero returns. Setting it to false makes the next
            // zero-to-one increment fail.
            bool incrementResult = true;
            std::string hooks;

        protected:
            bool _incrementZero() override
            {
                hooks += incrementResult == true ? "+" : "!";
                return incrementResult;
            }

            void _decrementZero() override
            {
                hooks += "-";
            }
        };

        TEST( ReferenceTest, HooksRunOnTheFirstAndTheLastReferenceOnly )
        {
            HookedReference reference;

            // Of these three increments, only the first runs _incrementZero. The count reaches 3
            // and hooks still holds a single "+".
            EXPECT_TRUE( reference.incrementReference() );
            EXPECT_TRUE( reference.incrementReference() );
            EXPECT_TRUE( reference.incrementReference() );
            EXPECT_EQ( 3u, reference.countReference() );
            EXPECT_EQ( "+", reference.hooks );

            EXPECT_TRUE( reference.decrementReference() );
            EXPECT_TRUE( reference.decrementReference() );
            EXPECT_EQ( "+", reference.hooks );
            // Only this third decrement, which takes the count from 1 to 0, runs _decrementZero.
            EXPECT_TRUE( reference.decrementReference() );
            EXPECT_EQ( "+-", reference.hooks );
            EXPECT_EQ( 0u, reference.countReference() );

            // One release too many is refused and runs no hook.
            EXPECT_FALSE( reference.decrementReference() );
            EXPECT_EQ( 0u, reference.countReference() );
            EXPECT_EQ( "+-", reference.hooks );
        }

        TEST( ReferenceTest, AFailedFirstReferenceCountsNothingAndTheNextOneTriesAgain )
        {
            HookedReference reference;
            reference.incrementResult = false;

            // The hook refuses, so the count stays at 0. The decrement that follows is then
            // refused, just as a release at zero is.
            EXPECT_FALSE( reference.incrementReference() );
            EXPECT_EQ( 0u, reference.countReference() );
            EXPECT_FALSE( reference.decrementReference() );

            reference.incrementResult = true;
            EXPECT_TRUE( reference.incrementReference() );
            EXPECT_EQ( 1u, reference.countReference() );
            // "!+" shows that the failed attempt ran the hook, and that the retry ran it again and
            // did not reuse the earlier failure.
            EXPECT_EQ( "!+", reference.hooks );
        }
    }
}
