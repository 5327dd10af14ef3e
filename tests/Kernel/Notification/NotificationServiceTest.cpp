/*
 * Tests a notification service that keeps a sorted list of ids, each with its own list of
 * observers, and calls those observers through a visitor. The fixture creates the service through
 * its creator function and gives it the shared test provider. The fixture records every add in
 * m_added, and its destructor removes each recorded registration before destroying the service.
 * Because of that, a test that removes a registration itself must also erase it from m_added.
 * WindowObserver writes each notification and its own destruction into a Journal, so tests can
 * check both the calls and the lifetimes.
 */
#include "Kernel/Notification/NotificationService.h"
#include "Foundation/Resolution.h"

#include "Support/TestServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using namespace Tavik;

    // A fixture member. It is therefore still alive while the fixture's destructor removes
    // observers whose destructors write into it.
    struct Journal
    {
        std::vector<std::string> events;
    };

    class WindowObserver
        : public Observer2<bool, Resolution>
    {
    public:
        WindowObserver( Journal & _journal, const char * _name )
            : m_journal( _journal )
            , m_name( _name )
        {
        }

        ~WindowObserver() override
        {
            m_journal.events.push_back( m_name + " destroyed" );
        }

        void notify( bool _fullscreen, Resolution _resolution ) override
        {
            // Only the fullscreen flag and the width are logged. raise always passes a height of
            // 600, which is never checked.
            m_journal.events.push_back( m_name + (_fullscreen ? " full " : " window ") + std::to_string( _resolution.getWidth() ) );
        }

    private:
        Journal & m_journal;
        std::string m_name;
    };

    // Its argument types differ from those of the <bool, Resolution> visitor, so the visitor
    // cannot call it. The wrong-observer test relies on this.
    class OtherObserver
        : public Observer2<int, int>
    {
    public:
        void notify( int, int ) override
        {
        }
    };

    class NotificationServiceTest
        : public testing::Test
    {
    protected:
        NotificationServiceTest()
        {
            NotificationServiceInterface * service = nullptr;
            EXPECT_TRUE( serviceCreateNotificationService( &service ) );
            // The concrete type gives the tests getIdCount, getId and getObserverCount.
            m_service = static_cast<NotificationService *>(service);
            m_service->setServiceProvider( TestServices::get().provider() );
        }

        ~NotificationServiceTest() override
        {
            // The service does not destroy what is still registered: hand every registration back.
            for( const std::pair<uint32_t, Observer *> & added : m_added )
            {
                // As the tests below show, removal also destroys the observer once its last
                // registration goes. That is why this loop is the only cleanup the observers need.
                m_service->removeObserver( added.first, added.second );
            }

            serviceDestroyNotificationService( m_service );
        }

        void add( uint32_t _id, Observer * _observer )
        {
            // Recorded before adding, so the destructor hands back every registration the test
            // made.
            m_added.emplace_back( _id, _observer );
            m_service->addObserver( _id, _observer );
        }

        void raise( uint32_t _id, bool _fullscreen, uint32_t _width )
        {
            // The visitor carries the two arguments and is applied to each observer registered
            // under _id.
            VisitorObserverCall2<bool, Resolution> visitor( _fullscreen, Resolution( _width, 600 ) );
            m_service->visitObservers( _id, &visitor );
        }

        NotificationService * m_service = nullptr;
        Journal m_journal;
        std::vector<std::pair<uint32_t, Observer *>> m_added;
    };

    // Ids stay in ascending order whatever the order of insertion: 5, 1, 3 becomes 1, 3, 5. A
    // repeated id joins the existing list and does not create a new id, so there are 3 ids and 2
    // observers under 1. The expected events show the raise reaching the list under 1, in
    // insertion order.
    TEST_F( NotificationServiceTest, IdsStaySortedWithTheirOwnLists )
    {
        add( 5, new WindowObserver( m_journal, "five" ) );
        add( 1, new WindowObserver( m_journal, "one" ) );
        add( 3, new WindowObserver( m_journal, "three" ) );
        add( 1, new WindowObserver( m_journal, "one'" ) );

        ASSERT_EQ( m_service->getIdCount(), 3u );
        EXPECT_EQ( m_service->getId( 0 ), 1u );
        EXPECT_EQ( m_service->getId( 1 ), 3u );
        EXPECT_EQ( m_service->getId( 2 ), 5u );
        EXPECT_EQ( m_service->getObserverCount( 1 ), 2u );

        raise( NOTIFICATION_WINDOW_MODE_CHANGED, true, 1024 );
        EXPECT_EQ( m_journal.events, (std::vector<std::string>{"one full 1024", "one' full 1024"}) );

        TestLogger & capture = TestServices::get().logger();
        capture.clear();
        // Id 2 was never added: no observer is called and nothing is logged.
        raise( 2, false, 800 );
        EXPECT_EQ( m_journal.events.size(), 2u );
        EXPECT_TRUE( capture.entries().empty() );
    }

    // Removing the only observer destroys it but keeps the id with an empty list, and a later add
    // reuses that id. Removing something unknown, or removing under an unknown id, changes
    // nothing.
    TEST_F( NotificationServiceTest, RemovingDestroysAndKeepsTheId )
    {
        WindowObserver * only = new WindowObserver( m_journal, "only" );
        add( 1, only );
        m_service->removeObserver( 1, only );

        EXPECT_EQ( m_journal.events, (std::vector<std::string>{"only destroyed"}) );
        EXPECT_EQ( m_service->getIdCount(), 1u );
        EXPECT_EQ( m_service->getObserverCount( 1 ), 0u );

        add( 1, new WindowObserver( m_journal, "next" ) );
        EXPECT_EQ( m_service->getIdCount(), 1u );
        EXPECT_EQ( m_service->getObserverCount( 1 ), 1u );

        // Never added, or under another id: nothing happens.
        WindowObserver stranger( m_journal, "stranger" );
        // stranger lives on the stack and was never added, so removing it must neither destroy it
        // nor alter the list.
        m_service->removeObserver( 1, &stranger );
        m_service->removeObserver( 9, &stranger );
        EXPECT_EQ( m_service->getObserverCount( 1 ), 1u );
    }

    // One object added twice is notified once per registration. Each removal takes away one
    // registration, and the object is destroyed only with the last one.
    TEST_F( NotificationServiceTest, TwiceAddedIsNotifiedTwiceAndRemovedOnceAtATime )
    {
        WindowObserver * twice = new WindowObserver( m_journal, "twice" );
        add( 1, twice );
        add( 1, new WindowObserver( m_journal, "other" ) );
        add( 1, twice );

        raise( 1, false, 640 );
        EXPECT_EQ( m_journal.events, (std::vector<std::string>{"twice window 640", "other window 640", "twice window 640"}) );

        // The first registration goes; the object lives on for the second, which still works.
        m_service->removeObserver( 1, twice );
        EXPECT_EQ( m_service->getObserverCount( 1 ), 2u );
        EXPECT_EQ( m_journal.events.back(), "twice window 640" );

        raise( 1, true, 800 );
        EXPECT_EQ( m_journal.events.back(), "twice full 800" );

        m_service->removeObserver( 1, twice );
        EXPECT_EQ( m_service->getObserverCount( 1 ), 1u );
        EXPECT_EQ( m_journal.events.back(), "twice destroyed" );
        // Both "twice" registrations are already gone, so their entries, the first and the last,
        // are erased. This leaves only "other" for the destructor.
        m_added.erase( m_added.begin() );
        m_added.pop_back();
    }

    // An observer whose type does not fit the visitor is skipped with a single LM_ERROR entry
    // naming the id. The observers on either side are still called, in order.
    TEST_F( NotificationServiceTest, WrongObserverIsLoggedAndSkipped )
    {
        add( 1, new WindowObserver( m_journal, "a" ) );
        OtherObserver * other = new OtherObserver;
        add( 1, other );
        add( 1, new WindowObserver( m_journal, "c" ) );

        TestLogger & capture = TestServices::get().logger();
        capture.clear();
        raise( 1, true, 320 );

        EXPECT_EQ( m_journal.events, (std::vector<std::string>{"a full 320", "c full 320"}) );
        ASSERT_EQ( capture.entries().size(), 1u );
        EXPECT_EQ( capture.entries()[0].text, "NotificationService: invalid observer 1\n" );
        EXPECT_EQ( capture.entries()[0].level, LM_ERROR );
    }

    // An observer that removes itself while notified: the walk must not read freed memory.
    class SelfRemovingObserver
        : public Observer2<bool, Resolution>
    {
    public:
        // Shares the fixture's m_added, so the observer it adds during the walk is also removed
        // when the fixture ends.
        SelfRemovingObserver( NotificationServiceInterface * _service, std::vector<std::pair<uint32_t, Observer *>> & _added )
            : m_service( _service )
            , m_added( _added )
        {
        }

        void notify( bool, Resolution ) override
        {
            // A new id grows the lists; then this observer goes away in the middle of the walk.
            OtherObserver * other = new OtherObserver;
            // Recorded first, so the fixture's cleanup covers this extra registration.
            m_added.emplace_back( 7, other );
            m_service->addObserver( 7, other );
            // This removal destroys this object, so notify touches nothing after it.
            m_service->removeObserver( 1, this );
        }

    private:
        NotificationServiceInterface * m_service;
        std::vector<std::pair<uint32_t, Observer *>> & m_added;
    };

    // Adding under a new id and removing the current observer both happen during the walk.
    // Afterwards the test expects only "after" to remain under 1.
    TEST_F( NotificationServiceTest, ObserverChangingTheListsDuringAWalkIsSafe )
    {
        add( 1, new SelfRemovingObserver( m_service, m_added ) );
        add( 1, new WindowObserver( m_journal, "after" ) );

        raise( 1, false, 100 );
        EXPECT_EQ( m_service->getObserverCount( 1 ), 1u );
    }

    // A null out pointer makes the creator fail, and passing null to the destroyer is expected to
    // do nothing.
    TEST( NotificationServiceCreator, RefusesANullOutPointer )
    {
        EXPECT_FALSE( serviceCreateNotificationService( nullptr ) );
        serviceDestroyNotificationService( nullptr );
    }
}
