/*
 * Checks that a WindowModeSubscription forwards window-mode notifications to a member function
 * through GeneratorObserverMethod, and that the member is called virtually. A second subscribe
 * call does not add an observer, and the subscription leaves the environment's observers when its
 * holder goes. Also checks that VisitorObserverCall2 calls an observer only when its argument
 * types match. Watcher records each call it receives as a line of text.
 */
#include "Support/Nodes/NodesEnvironment.h"

#include "Nodes/GeneratorObserverMethod/GeneratorObserverMethod.h"
#include "Nodes/WindowModeSubscription/WindowModeSubscription.h"

#include "Interface/Kernel/NotificationServiceInterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tavik
{
    namespace
    {
        class Watcher
        {
        public:
            virtual ~Watcher() = default;

            virtual void onWindowMode( bool _fullscreen, Resolution _resolution )
            {
                // The line holds "base", the fullscreen flag as 1 or 0, and the width x height.
                calls.push_back( std::string( "base " ) + (_fullscreen ? "1 " : "0 ") + std::to_string( _resolution.getWidth() ) + "x" + std::to_string( _resolution.getHeight() ) );
            }

            std::vector<std::string> calls;
        };

        // The member is virtual: the observer calls the override.
        class DerivedWatcher
            : public Watcher
        {
        public:
            void onWindowMode( bool _fullscreen, Resolution _resolution ) override
            {
                // The line drops the height and starts with "derived", so the expected text shows
                // which override ran.
                calls.push_back( std::string( "derived " ) + (_fullscreen ? "1 " : "0 ") + std::to_string( _resolution.getWidth() ) );
            }
        };
    }

    TEST( WindowModeObserverTest, TheNotificationReachesTheMemberOnceAndRemovalEndsIt )
    {
        NodesEnvironment & env = NodesEnvironment::get();
        // The environment is shared, so the test measures the change from this starting count
        // rather than an absolute number.
        std::uint32_t observers = env.windowModeObservers();

        DerivedWatcher watcher;

        {
            WindowModeSubscription subscription;
            subscription.subscribe( env.provider(), static_cast<Watcher *>(&watcher), &Watcher::onWindowMode );
            // A second subscription keeps the first observer.
            subscription.subscribe( env.provider(), static_cast<Watcher *>(&watcher), &Watcher::onWindowMode );
            // One observer more, not two, after the two subscribe calls.
            EXPECT_EQ( observers + 1, env.windowModeObservers() );

            env.notifyWindowMode( true, 1920, 1080 );
            ASSERT_EQ( 1u, watcher.calls.size() );
            // The call goes through the base-class member pointer but reaches DerivedWatcher's
            // override.
            EXPECT_EQ( "derived 1 1920", watcher.calls[0] );
        }

        // The subscription went with its holder.
        EXPECT_EQ( observers, env.windowModeObservers() );
        // After the subscription's scope has ended, this notification must not reach the watcher,
        // so the count stays at 1.
        env.notifyWindowMode( false, 800, 600 );
        EXPECT_EQ( 1u, watcher.calls.size() );
    }

    TEST( WindowModeObserverTest, AnObserverOfAnotherKindIsRefusedByTheVisitor )
    {
        Watcher watcher;
        // The observer is created with new and released by destroy at the end of the test.
        GeneratorObserverMethod<Watcher, bool, Resolution> * observer = new GeneratorObserverMethod<Watcher, bool, Resolution>( &watcher, &Watcher::onWindowMode );

        VisitorObserverCall2<bool, Resolution> matching( false, Resolution( 640, 480 ) );
        // The visitor's bool and Resolution arguments match the observer, so it calls the member
        // with false and 640 x 480.
        EXPECT_TRUE( matching.visit( observer ) );
        ASSERT_EQ( 1u, watcher.calls.size() );
        EXPECT_EQ( "base 0 640x480", watcher.calls[0] );

        VisitorObserverCall2<int, int> other( 1, 2 );
        // An int, int visitor does not match this observer: visit returns false and nothing is
        // recorded.
        EXPECT_FALSE( other.visit( observer ) );
        EXPECT_EQ( 1u, watcher.calls.size() );

        observer->destroy();
    }
}
