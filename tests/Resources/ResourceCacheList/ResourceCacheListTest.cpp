// The cache of handed-out objects: free entries handed out first in creation order, given-back
// entries dropped unless kept, and keeping switched on and off.

#include "Resources/ResourceCacheList/ResourceCacheList.h"

#include <gtest/gtest.h>

namespace Tavik
{
    namespace
    {
        TEST( ResourceCacheListTest, GivenBackEntriesLeaveUnlessKept )
        {
            ResourceCacheList<int *> cache;
            int a = 0, b = 0, c = 0;

            EXPECT_EQ( nullptr, cache.takeFree() );

            cache.add( &a );
            cache.add( &b );
            EXPECT_EQ( nullptr, cache.takeFree() );

            // Not kept: a given-back entry is gone, not free.
            cache.giveBack( &a );
            EXPECT_EQ( nullptr, cache.takeFree() );

            // Kept: the entries present now come back free, the first first.
            cache.add( &a );
            cache.keepAll();
            cache.add( &c );
            cache.giveBack( &a );
            cache.giveBack( &b );
            cache.giveBack( &c );
            EXPECT_EQ( &b, cache.takeFree() );
            EXPECT_EQ( &a, cache.takeFree() );
            EXPECT_EQ( nullptr, cache.takeFree() );

            // An object the cache does not hold is ignored.
            int stranger = 0;
            cache.giveBack( &stranger );
            EXPECT_EQ( nullptr, cache.takeFree() );
        }

        TEST( ResourceCacheListTest, KeepingNothingDropsTheFreeEntriesAndLaterGiveBacks )
        {
            ResourceCacheList<int *> cache;
            int a = 0, b = 0;

            cache.add( &a );
            cache.add( &b );
            cache.keepAll();
            cache.giveBack( &a );

            cache.keepNone();
            EXPECT_EQ( nullptr, cache.takeFree() );

            cache.giveBack( &b );
            EXPECT_EQ( nullptr, cache.takeFree() );

            cache.add( &a );
            cache.keepAll();
            cache.clear();
            cache.giveBack( &a );
            EXPECT_EQ( nullptr, cache.takeFree() );
        }
    }
}
