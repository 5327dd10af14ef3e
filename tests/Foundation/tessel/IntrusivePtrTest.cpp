/*
 * Checks tessel::intrusive_ptr, whose reference count lives in the pointee, against two kinds of
 * pointee. Probe is a FactorablePtr whose destroy override tallies each end into a caller's
 * counter and can read the pointer that holds it. Counted takes its count from intrusive_ptr_base.
 * The tests trace getReference and the tallies through self-assignment, replacement, copies,
 * moves, swaps and up-casts, and check that the pointer already holds its new value when an old
 * pointee ends. Static asserts at the end fix which pointer conversions compile.
 */
#include "Foundation/tessel/intrusive_ptr.h"
#include "Foundation/tessel/intrusive_ptr_base.h"
#include "Foundation/Factory/FactorablePtr.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

namespace
{
    // Ends itself when its count falls to zero, and notes what its holder read at that moment.
    class Probe
        : public Tavik::FactorablePtr
    {
    public:
        // _ended is bumped once per end; _holder, when given, is the pointer that destroy reads as
        // the probe ends.
        explicit Probe( int * _ended, const tessel::intrusive_ptr<Probe> * _holder = nullptr )
            : m_ended( _ended )
            , m_holder( _holder )
        {
        }

        void destroy() override
        {
            if( m_holder != nullptr )
            {
                // Read before the delete, so the value is what the pointer held at the moment its
                // last reference went.
                heldWhileEnding = m_holder->get();
            }

            ++*m_ended;

            delete this;
        }

        // Starts as neither null nor a live probe, so s_lastHeld tells a read of null apart from
        // no read at all.
        Probe * heldWhileEnding = reinterpret_cast<Probe *>(1);
        static Probe * s_lastHeld;

    private:
        // Private, so a probe ends only through destroy; the value is copied to the static because
        // the object is gone afterwards.
        ~Probe() override
        {
            s_lastHeld = heldWhileEnding;
        }

        int * m_ended;
        const tessel::intrusive_ptr<Probe> * m_holder;
    };

    Probe * Probe::s_lastHeld = nullptr;

    typedef tessel::intrusive_ptr<Probe> ProbePtr;

    class Counted
        : public tessel::intrusive_ptr_base<Counted>
    {
    public:
        explicit Counted( int * _deleted )
            : m_deleted( _deleted )
        {
        }

        virtual ~Counted()
        {
            ++*m_deleted;
        }

    private:
        int * m_deleted;
    };

    class CountedDerived
        : public Counted
    {
    public:
        CountedDerived( int * _deleted, int * _derivedDeleted )
            : Counted( _deleted )
            , m_derivedDeleted( _derivedDeleted )
        {
        }

        ~CountedDerived() override
        {
            ++*m_derivedDeleted;
        }

    private:
        int * m_derivedDeleted;
    };
}

TEST( IntrusivePtr, AssigningItsOwnPointeeKeepsItAliveAndItsCountUnchanged )
{
    int ended = 0;
    ProbePtr p( new Probe( &ended ) );
    Probe * raw = p.get();
    ASSERT_EQ( raw->getReference(), 1u );

    const ProbePtr & same = p;
    // Self-assignment through a const alias: if the old pointee were released before the new one
    // is retained, the count would hit zero and end the probe.
    p = same;
    EXPECT_EQ( ended, 0 );
    EXPECT_EQ( p->getReference(), 1u );

    // The same raw pointer again: the count stays 1, so it must be retained before the old
    // reference drops.
    p = raw;
    EXPECT_EQ( ended, 0 );
    EXPECT_EQ( p.get(), raw );
    EXPECT_EQ( p->getReference(), 1u );

    ProbePtr & alias = p;
    // Self-move: the pointee must stay held rather than be emptied.
    p = std::move( alias );
    EXPECT_EQ( ended, 0 );
    EXPECT_EQ( p.get(), raw );
    EXPECT_EQ( p->getReference(), 1u );

    // Dropping the only reference takes the count from 1 to 0 and runs destroy once.
    p = nullptr;
    EXPECT_EQ( ended, 1 );
}

TEST( IntrusivePtr, ThePointerReadsNoneWhileItsLastPointeeEnds )
{
    int ended = 0;
    ProbePtr p;
    p = new Probe( &ended, &p );

    // s_lastHeld is nullptr, so p was already empty when the probe's count fell to zero.
    p = nullptr;
    EXPECT_EQ( ended, 1 );
    EXPECT_EQ( Probe::s_lastHeld, nullptr );

    // Replacing the pointee: the old one's end already sees the new one stored.
    p = new Probe( &ended, &p );
    ProbePtr other( new Probe( &ended ) );
    // p now shares other's pointee, so other's count is 2 (other and p), and the first probe
    // recorded other.get() while ending.
    p = other;
    EXPECT_EQ( ended, 2 );
    EXPECT_EQ( Probe::s_lastHeld, other.get() );
    EXPECT_EQ( other->getReference(), 2u );

    // The last two references go and the shared probe ends, making three.
    p.reset();
    other.reset();
    EXPECT_EQ( ended, 3 );
}

TEST( IntrusivePtr, CopiesAndMovesCountEachHolderOnce )
{
    int ended = 0;
    {
        ProbePtr a( new Probe( &ended ) );
        ProbePtr b( a );
        EXPECT_EQ( a->getReference(), 2u );

        // A move hands over the reference without touching the count: still 2 (a and c), and b is
        // empty.
        ProbePtr c( std::move( b ) );
        EXPECT_EQ( b.get(), nullptr );
        EXPECT_EQ( a->getReference(), 2u );

        // The up-cast copy adds a third holder and compares equal to a.
        tessel::intrusive_ptr<Tavik::FactorablePtr> base( c );
        EXPECT_EQ( a->getReference(), 3u );
        EXPECT_TRUE( base == a );

        ProbePtr d( new Probe( &ended ) );
        // d's own probe ends (ended 1) while the shared one moves over: the holders are now a,
        // base and d, so the count is still 3.
        d = std::move( c );
        EXPECT_EQ( ended, 1 );
        EXPECT_EQ( a->getReference(), 3u );

        // Swap trades c's empty state into a; no count changes and nothing ends.
        a.swap( c );
        EXPECT_EQ( a.get(), nullptr );
        EXPECT_EQ( c.get(), d.get() );
        EXPECT_EQ( ended, 1 );
    }
    // Leaving the scope drops every holder of the shared probe, so it ends too: 2 in all.
    EXPECT_EQ( ended, 2 );
}

TEST( IntrusivePtr, CountBaseDeletesTheObjectAsItsOwnTypeAtZero )
{
    int deleted = 0;
    int derivedDeleted = 0;
    {
        // Held as the base type; the delete at zero must still reach CountedDerived's destructor.
        tessel::intrusive_ptr<Counted> p( new CountedDerived( &deleted, &derivedDeleted ) );
        tessel::intrusive_ptr<Counted> q = p;
        EXPECT_EQ( p->getReference(), 2u );

        p.reset();
        EXPECT_EQ( deleted, 0 );
        EXPECT_EQ( q->getReference(), 1u );
    }
    // Both destructors ran once, when q, the last holder, left scope.
    EXPECT_EQ( deleted, 1 );
    EXPECT_EQ( derivedDeleted, 1 );
}

// A pointer converts only where the raw pointers do.
static_assert( std::is_convertible<ProbePtr, tessel::intrusive_ptr<Tavik::FactorablePtr>>::value );
// Probe and Counted are unrelated, so no conversion exists.
static_assert( std::is_convertible<ProbePtr, tessel::intrusive_ptr<Counted>>::value == false );
// Down-casts stay explicit.
static_assert( std::is_convertible<tessel::intrusive_ptr<Tavik::FactorablePtr>, ProbePtr>::value == false );
