/*
 * Checks a factory model in which each object a factory makes holds a reference on that factory,
 * ends through destroy(), and is reported to an optional listener before its destructor runs. Heap
 * factories (FactoryDefault wrapped in FactorableUnique) and fixed-size FactoryPoolStore pools are
 * both covered. Destructors and listeners append to the shared s_events vector, so tests can
 * compare the exact order of endings. The fixture clears that vector before each test. Other tests
 * cover listener replacement, member-function listeners and constructors that throw.
 */
#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/Factory.h"
#include "Foundation/Factory/FactoryDefault.h"
#include "Foundation/Factory/FactoryListenerInterface.h"
#include "Foundation/Factory/FactoryPoolStore.h"
#include "Foundation/Factory/MethodFactoryListenerInterface.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{
    // Ordered record of destructor and listener calls. SetUp empties it, so each test can compare
    // the whole sequence.
    std::vector<std::string> s_events;

    class Widget
        : public Tavik::FactorablePtr
    {
    public:
        // s_made is never reset, so ids keep growing across tests. Tests therefore build the
        // expected strings from id rather than from fixed numbers.
        Widget()
            : id( ++s_made )
        {
        }

        ~Widget() override
        {
            s_events.push_back( "~Widget " + std::to_string( id ) );
        }

        int id;
        static int s_made;
    };

    int Widget::s_made = 0;

    class WidgetFactory
        : public Tavik::FactoryDefault<Widget>
    {
    public:
        ~WidgetFactory() override
        {
            s_events.push_back( "~factory" );
        }
    };

    // Factorable is the second base here, so its address is not the object's.
    class Shape
    {
    public:
        virtual ~Shape() = default;
        virtual int corners() const { return 0; }

        int filler[3] = {7, 7, 7};
    };

    // Shape comes first and has a vtable and filler, so the Factorable part of a Panel lies at an
    // offset from the Panel's own address.
    class Panel
        : public Shape
        , public Tavik::Factorable
    {
    public:
        ~Panel() override
        {
            s_events.push_back( "~Panel" );
        }

        int corners() const override { return 4; }
    };

    class Listener
        : public Tavik::FactoryListenerInterface
    {
    public:
        ~Listener() override
        {
            s_events.push_back( "~listener" );
        }

        // Receives the Factorable part of the object, which is the same pointer createObject
        // returned, so tests compare heard against those pointers.
        void onFactoryDestroyObject( Tavik::Factorable * _object ) override
        {
            heard.push_back( _object );
            s_events.push_back( "heard" );
        }

        std::vector<Tavik::Factorable *> heard;
    };

    typedef Tavik::FactorableUnique<Listener> UniqueListener;

    // Throws from its constructor while s_fail is set. This lets tests check what a factory looks
    // like after a failed construction.
    class Thrower
        : public Tavik::Factorable
    {
    public:
        Thrower()
        {
            if( s_fail )
            {
                throw std::runtime_error( "no" );
            }
        }

        static bool s_fail;
    };

    bool Thrower::s_fail = false;

    class FactoryModel
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            s_events.clear();
        }
    };
}

TEST_F( FactoryModel, CreatingAndEndingAnObjectLeavesBothCountsWhereTheyWere )
{
    // Reference count walk: the FactoryPtr holds 1, each live object adds 1 (so 2), and destroy
    // returns it to 1. The object itself starts at 0 because only a raw pointer holds it.
    Tavik::FactoryPtr factory( new Tavik::FactorableUnique<WidgetFactory>() );
    EXPECT_EQ( factory->getReference(), 1u );
    EXPECT_EQ( factory->countObject(), 0u );
    EXPECT_EQ( factory->getFactory(), nullptr );

    Tavik::Factorable * object = factory->createObject();
    EXPECT_EQ( object->getFactory(), factory.get() );
    EXPECT_EQ( factory->countObject(), 1u );
    EXPECT_EQ( factory->getReference(), 2u );
    EXPECT_EQ( static_cast<Widget *>(object)->getReference(), 0u );

    object->destroy();
    EXPECT_EQ( factory->countObject(), 0u );
    EXPECT_EQ( factory->getReference(), 1u );
    // The one event is the Widget's destructor; the factory is still alive.
    EXPECT_EQ( s_events.size(), 1u );
}

TEST_F( FactoryModel, AFactoryLivesUntilItsLastObjectEnds )
{
    Tavik::FactoryPtr factory( new Tavik::FactorableUnique<WidgetFactory>() );
    Widget * first = static_cast<Widget *>(factory->createObject());
    Widget * second = static_cast<Widget *>(factory->createObject());
    const std::string firstEnd = "~Widget " + std::to_string( first->id );
    const std::string secondEnd = "~Widget " + std::to_string( second->id );

    // Dropping the last outside pointer does not end the factory, because both objects still hold
    // a reference on it.
    factory = nullptr;
    EXPECT_TRUE( s_events.empty() );

    first->destroy();
    EXPECT_EQ( s_events, (std::vector<std::string>{firstEnd}) );

    // The factory goes right after the storage of its last object.
    second->destroy();
    EXPECT_EQ( s_events, (std::vector<std::string>{firstEnd, secondEnd, "~factory"}) );
}

TEST_F( FactoryModel, AFactoryReleasedWithNoObjectsGoesAtOnce )
{
    Tavik::FactoryPtr factory( new Tavik::FactorableUnique<WidgetFactory>() );
    // Create and destroy one object so the factory has been used, then clear its ~Widget entry so
    // only the factory's ending remains.
    factory->createObject()->destroy();
    s_events.clear();

    factory.reset();
    EXPECT_EQ( s_events, (std::vector<std::string>{"~factory"}) );
}

TEST_F( FactoryModel, TheListenerHearsOfEachObjectBeforeItsDestructorWithItsFactorablePart )
{
    Tavik::FactoryPtr factory( new Tavik::FactorableUnique<Tavik::FactoryDefault<Panel>>() );
    // The factory takes this raw listener. The end of the test expects ~listener once the factory
    // goes.
    Listener * listener = new UniqueListener();
    factory->setListener( listener );

    Tavik::Factorable * first = factory->createObject();
    Tavik::Factorable * second = factory->createObject();
    Panel * panel = static_cast<Panel *>(first);
    // The two addresses differ, so corners() and filler read correctly only if the static_cast
    // adjusted the pointer.
    ASSERT_NE( static_cast<void *>(panel), static_cast<void *>(first) );
    EXPECT_EQ( panel->corners(), 4 );
    EXPECT_EQ( panel->filler[2], 7 );

    first->destroy();
    second->destroy();

    EXPECT_EQ( listener->heard, (std::vector<Tavik::Factorable *>{first, second}) );
    // For each object, heard comes before ~Panel.
    EXPECT_EQ( s_events, (std::vector<std::string>{"heard", "~Panel", "heard", "~Panel"}) );

    // Deleting the factory releases its listener.
    factory = nullptr;
    EXPECT_EQ( s_events.back(), "~listener" );
}

TEST_F( FactoryModel, ReplacingTheListener )
{
    Tavik::FactoryPtr factory( new Tavik::FactorableUnique<WidgetFactory>() );
    Tavik::FactoryListenerInterfacePtr kept( new UniqueListener() );

    // Setting the same listener twice leaves one reference from kept and one from the factory, not
    // two from the factory.
    factory->setListener( kept );
    factory->setListener( kept );
    EXPECT_EQ( kept->getReference(), 2u );

    // Clearing drops only the factory's reference; kept still holds the listener, so nothing ends.
    factory->setListener( nullptr );
    EXPECT_EQ( kept->getReference(), 1u );
    EXPECT_TRUE( s_events.empty() );

    // A listener that only the factory holds goes when it is replaced by none.
    factory->setListener( new UniqueListener() );
    factory->setListener( nullptr );
    EXPECT_EQ( s_events, (std::vector<std::string>{"~listener"}) );

    factory->createObject()->destroy();
    // The listener was cleared, so this destruction is heard by no one.
    EXPECT_EQ( static_cast<Listener *>(kept.get())->heard.size(), 0u );
}

TEST_F( FactoryModel, AHolderThatLetsGoEndsTheObjectThroughItsFactory )
{
    // The pool lives on the stack with room for 4 Widgets, and createObject returns Widget
    // pointers directly.
    Tavik::FactoryPoolStore<Widget, 4> store;
    Tavik::FactoryListenerInterfacePtr listener( new UniqueListener() );
    store.setListener( listener );

    // The intrusive pointer raises the count to 1. reset() takes it back to 0, which ends the
    // object through the store: the listener hears, countObject drops, and ~Widget is logged.
    tessel::intrusive_ptr<Widget> held( store.createObject() );
    Widget * storage = held.get();
    EXPECT_EQ( held->getReference(), 1u );
    EXPECT_EQ( store.countObject(), 1u );

    held.reset();
    EXPECT_EQ( static_cast<Listener *>(listener.get())->heard.size(), 1u );
    EXPECT_EQ( store.countObject(), 0u );
    // rfind with position 0 returning 0 means the last event starts with "~Widget".
    EXPECT_EQ( s_events.back().rfind( "~Widget", 0 ), 0u );

    Widget * next = store.createObject();
    // The freed block is handed out again, so the new object has the same address and a reference
    // count of 0.
    EXPECT_EQ( next, storage );
    EXPECT_EQ( next->getReference(), 0u );
    next->destroy();
    // The listener is detached before the store ends; the test's own pointer keeps the listener
    // alive past this point.
    store.setListener( nullptr );
}

TEST_F( FactoryModel, AUniqueObjectDestroysItselfWithoutAFactory )
{
    Listener * listener = new UniqueListener();
    EXPECT_EQ( listener->getFactory(), nullptr );

    listener->destroy();
    EXPECT_EQ( s_events, (std::vector<std::string>{"~listener"}) );
}

namespace
{
    // Owner whose member function is bound into a PanelListener. onRelease is virtual, so a
    // subclass can replace it.
    class Manager
    {
    public:
        virtual ~Manager() = default;

        virtual bool onRelease( Shape * _shape )
        {
            released.push_back( _shape->corners() );

            return true;
        }

        std::vector<int> released;
    };

    class LoudManager
        : public Manager
    {
    public:
        bool onRelease( Shape * _shape ) override
        {
            released.push_back( -_shape->corners() );

            return false;
        }
    };

    // Binds an owner, a member taking Shape*, and Panel as the object type. The destroyed object
    // is passed to the member as a Panel, which converts to Shape*.
    typedef Tavik::MethodFactoryListenerInterface<Manager, bool (Manager::*)( Shape * ), Panel> PanelListener;
}

TEST_F( FactoryModel, AMethodListenerCallsItsOwnerWithTheObjectAsItsType )
{
    // LoudManager records negative corner counts, so -4 entries show the override ran through the
    // Manager member pointer.
    LoudManager manager;
    Tavik::FactoryPoolStore<Panel, 8> store;
    store.setListener( new PanelListener( &manager, &Manager::onRelease ) );

    store.createObject()->destroy();
    store.createObject()->destroy();

    // A virtual member is resolved on the owner.
    EXPECT_EQ( manager.released, (std::vector<int>{-4, -4}) );

    // Once the listener is removed, the next destruction adds nothing to released.
    store.setListener( nullptr );
    store.createObject()->destroy();
    EXPECT_EQ( manager.released.size(), 2u );
}

TEST_F( FactoryModel, AConstructorThatThrowsLeavesTheFactoryAsItWas )
{
    Tavik::FactoryPtr heap( new Tavik::FactorableUnique<Tavik::FactoryDefault<Thrower>>() );
    // In the pool, kept stays alive while last is freed at once, so last's block is the next free
    // one.
    Tavik::FactoryPoolStore<Thrower, 4> pool;
    Thrower * kept = pool.createObject();
    Thrower * last = pool.createObject();
    last->destroy();

    Thrower::s_fail = true;
    EXPECT_THROW( heap->createObject(), std::runtime_error );
    EXPECT_THROW( pool.createObject(), std::runtime_error );
    Thrower::s_fail = false;

    // After both throws, each count is as it was before: the heap factory has no objects and only
    // its holder's reference, and the pool still has just kept.
    EXPECT_EQ( heap->countObject(), 0u );
    EXPECT_EQ( heap->getReference(), 1u );
    EXPECT_EQ( pool.countObject(), 1u );
    EXPECT_EQ( pool.getFactory()->getReference(), 2u );

    // The block the failed construction took is the next one handed out.
    Thrower * again = pool.createObject();
    EXPECT_EQ( again, last );
    again->destroy();
    kept->destroy();
}
