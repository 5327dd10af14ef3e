// The cached box: worked out again only after it was marked invalid, and at the first look.

#include "Scene/BoundingBox/BoundingBox.h"

#include <gtest/gtest.h>

namespace Tavik
{
    namespace
    {
        class CountingBox
            : public BoundingBox
        {
        public:
            mt::box2f next = mt::box2f( mt::vec2f( 0.f, 0.f ), mt::vec2f( 0.f, 0.f ) );
            int updates = 0;

        protected:
            void _updateBoundingBox( mt::box2f & _boundingBox ) override
            {
                ++updates;
                _boundingBox = next;
            }
        };

        TEST( BoundingBoxTest, TheBoxIsWorkedOutAtTheFirstLookAndAfterEachInvalidation )
        {
            CountingBox box;
            EXPECT_TRUE( box.isInvalidateBoundingBox() );

            box.next = mt::box2f( mt::vec2f( 1.f, 2.f ), mt::vec2f( 3.f, 4.f ) );
            EXPECT_EQ( 3.f, box.getBoundingBox().maximum.x );
            EXPECT_EQ( 1, box.updates );
            EXPECT_FALSE( box.isInvalidateBoundingBox() );

            // Asked again unchanged: the cached box, whatever the geometry says now.
            box.next = mt::box2f( mt::vec2f( 5.f, 6.f ), mt::vec2f( 7.f, 8.f ) );
            EXPECT_EQ( 3.f, box.getBoundingBox().maximum.x );
            EXPECT_EQ( 1, box.updates );

            box.invalidateBoundingBox();
            box.invalidateBoundingBox();
            EXPECT_EQ( 7.f, box.getBoundingBox().maximum.x );
            EXPECT_EQ( 2, box.updates );

            // An explicit update works it out even when it is valid.
            box.updateBoundingBox();
            EXPECT_EQ( 3, box.updates );
        }
    }
}
