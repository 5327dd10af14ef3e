/*
 * Exercises FactoryPool, which hands out Factorable objects from chunks of N slots and takes each
 * one back through the object's destroy; ProbedPool exposes the chunk count, the live block count
 * and the slot size behind it. The tests check where new objects land: the last slot of a chunk
 * comes first, at the type's alignment. They also check that returned blocks are reused last in,
 * first out with a freshly built object, and that chunks are kept once made. A live object holds a
 * reference to its pool, so a pool its owner let go lasts until its last object comes back. The
 * counters s_alive, s_ended and s_hooks are shared across tests, so each test must return every
 * object it made.
 */
#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryPool.h"
#include "Foundation/Factory/FactoryPoolStore.h"

#include "GoneListener.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <algorithm>
#include <vector>

namespace
{
    // Sets value to 42 when built and counts live instances, so a reused block showing 42 proves
    // its constructor ran again. The destructor writes -1.
    class Record
        : public Tavik::Factorable
    {
    public:
        Record()
            : value( 42 )
        {
            ++s_alive;
        }

        ~Record() override
        {
            --s_alive;
            value = -1;
        }

        int value;
        // Shared by every test that uses Record, so each of them must end with all its Records
        // destroyed for the exact counts checked elsewhere to hold.
        static int s_alive;
    };

    int Record::s_alive = 0;

    // A holder type whose first base is not Factorable, as the const-string holders are.
    class Holder
    {
    public:
        virtual ~Holder() = default;
        virtual void releaseString() {}

        // Initialized to 9 so a test can see that the Holder part of a pooled object was built.
        std::uint32_t count = 9;
    };

    // Factorable is the second base here, so a Factorable pointer to the object differs from the
    // object's own address.
    class PooledHolder
        : public Holder
        , public Tavik::Factorable
    {
    public:
        PooledHolder()
        {
            ++s_alive;
        }

        ~PooledHolder() override
        {
            --s_alive;
        }

        double payload[3] = {};
        static int s_alive;
    };

    int PooledHolder::s_alive = 0;

    // Aligned to a cache line, as scene nodes are.
    class alignas( 64 ) LinedRecord
        : public Tavik::Factorable
    {
    public:
        // Zeroed by its initializer on every construction, which lets a test tell a fresh object
        // from a block's old bytes.
        char payload[100] = {};
    };

    // Lets the tests see the chunks behind the pool.
    template<class T, std::uint32_t N>
    class ProbedPool
        : public Tavik::FactoryPool<T, N>
    {
    public:
        // Reaches m_pool through the protected base. chunks() counts the chunks the pool holds,
        // and live() counts the blocks now handed out.
        std::uint32_t chunks() const { return this->m_pool.chunks(); }
        std::uint32_t live() const { return this->m_pool.block_count(); }

        // Bytes between neighbouring blocks, used to turn address differences into slot counts.
        static constexpr std::size_t slot = Tavik::FactoryPool<T, N>::pool_type::slot_size;
    };

    // Byte pointers make a subtraction give distances in bytes rather than in objects.
    unsigned char * s_bytes( void * _p )
    {
        return static_cast<unsigned char *>(_p);
    }
}

TEST( FactoryPool, AFreshChunkHandsOutItsBlocksFromTheLastToTheFirst )
{
    typedef ProbedPool<Record, 4> Pool;
    tessel::intrusive_ptr<Pool> pool( new Tavik::FactorableUnique<Pool>() );
    EXPECT_EQ( pool->chunks(), 0u );

    std::vector<Tavik::Factorable *> made;
    // With N of 4 the first four objects fit in one chunk, made when the first object is asked
    // for, and each address is 16-byte aligned.
    for( int i = 0; i != 4; ++i )
    {
        made.push_back( pool->createObject() );
        EXPECT_EQ( pool->chunks(), 1u );
        EXPECT_EQ( reinterpret_cast<std::uintptr_t>(made.back()) % 16, 0u );
    }

    // The first object sits in the chunk's last slot, the fourth in its first.
    EXPECT_EQ( s_bytes( made[0] ) - s_bytes( made[3] ), static_cast<std::ptrdiff_t>(3 * Pool::slot) );
    // So the second and third objects are one slot apart, with the second higher.
    EXPECT_EQ( s_bytes( made[1] ) - s_bytes( made[2] ), static_cast<std::ptrdiff_t>(Pool::slot) );
    // Each slot has room beyond the object for a pointer, which is where a plain block keeps its
    // free-list link.
    EXPECT_GE( Pool::slot, sizeof( Record ) + sizeof( void * ) );

    // The fifth object finds the first chunk full and opens a second.
    made.push_back( pool->createObject() );
    EXPECT_EQ( pool->chunks(), 2u );
    EXPECT_EQ( pool->countObject(), 5u );
    EXPECT_EQ( pool->live(), 5u );
    EXPECT_EQ( Record::s_alive, 5 );

    for( Tavik::Factorable * object : made )
    {
        object->destroy();
    }
    EXPECT_EQ( Record::s_alive, 0 );
    EXPECT_EQ( pool->countObject(), 0u );
    // With every object back, only this intrusive_ptr holds the pool.
    EXPECT_EQ( pool->getReference(), 1u );
}

TEST( FactoryPool, ObjectsOfATypeAlignedToALineStartOnLines )
{
    typedef ProbedPool<LinedRecord, 4> Pool;
    // The slot size is a multiple of 64, so every slot of an aligned chunk starts on a line.
    static_assert( Pool::slot % 64 == 0, "slots keep the type's alignment" );
    tessel::intrusive_ptr<Pool> pool( new Tavik::FactorableUnique<Pool>() );

    std::vector<Tavik::Factorable *> made;
    // Six objects with N of 4 need two chunks, and the objects in the second chunk must be aligned
    // too.
    for( int i = 0; i != 6; ++i )
    {
        made.push_back( pool->createObject() );
        EXPECT_EQ( reinterpret_cast<std::uintptr_t>(made.back()) % 64, 0u );
    }
    EXPECT_EQ( pool->chunks(), 2u );

    for( Tavik::Factorable * object : made )
    {
        object->destroy();
    }
    EXPECT_EQ( pool->countObject(), 0u );
}

TEST( FactoryPool, LinedObjectsTakeNoLineForTheFreeListAndComeBackFresh )
{
    // The free list's link lives in the dead object's block: a slot is the object, no more.
    typedef ProbedPool<LinedRecord, 4> Pool;
    static_assert( Pool::slot == sizeof( LinedRecord ), "no line added for the link" );
    tessel::intrusive_ptr<Pool> pool( new Tavik::FactorableUnique<Pool>() );

    std::vector<LinedRecord *> made;
    for( int i = 0; i != 6; ++i )
    {
        made.push_back( static_cast<LinedRecord *>(pool->createObject()) );
        // Each payload is filled with 0x5A, so a reused block that skipped construction would
        // still show those bytes.
        std::memset( made.back()->payload, 0x5A, sizeof( made.back()->payload ) );
    }

    // Object 4 goes back first and object 1 last, so object 1 must come out first.
    made[4]->destroy();
    made[1]->destroy();

    // Last in, first out, and each one made anew over the link the pool kept in it.
    for( LinedRecord * expected : {made[1], made[4]} )
    {
        LinedRecord * again = static_cast<LinedRecord *>(pool->createObject());
        EXPECT_EQ( again, expected );
        // The rebuilt object still points back to this pool.
        EXPECT_EQ( again->getFactory(), pool.get() );
        for( char byte : again->payload )
        {
            EXPECT_EQ( byte, 0 );
        }
    }
    EXPECT_EQ( pool->chunks(), 2u );
    EXPECT_EQ( pool->live(), 6u );

    for( LinedRecord * object : made )
    {
        object->destroy();
    }
    EXPECT_EQ( pool->countObject(), 0u );
}

TEST( FactoryPool, ReturnedBlocksAreReusedLastInFirstOutWithAFreshObject )
{
    typedef ProbedPool<Record, 4> Pool;
    tessel::intrusive_ptr<Pool> pool( new Tavik::FactorableUnique<Pool>() );

    Record * a = static_cast<Record *>(pool->createObject());
    Record * b = static_cast<Record *>(pool->createObject());
    a->value = 1;
    b->value = 2;

    // b goes back last, so it comes out first as c, with a value of 42 from the constructor rather
    // than the 2 written before.
    a->destroy();
    b->destroy();

    Record * c = static_cast<Record *>(pool->createObject());
    EXPECT_EQ( c, b );
    EXPECT_EQ( c->value, 42 );
    Record * d = static_cast<Record *>(pool->createObject());
    EXPECT_EQ( d, a );

    c->destroy();
    d->destroy();
}

namespace
{
    // Every block of two chunks handed out, given back and handed out again: the pool makes no
    // third chunk until all of them are in use.
    template<class T>
    void s_checkReuseWithoutNewChunk()
    {
        typedef ProbedPool<T, 8> Pool;
        tessel::intrusive_ptr<Pool> pool( new Tavik::FactorableUnique<Pool>() );

        std::vector<Tavik::Factorable *> made;
        for( int i = 0; i != 12; ++i )
        {
            made.push_back( pool->createObject() );
        }
        // With N of 8, twelve objects fill one chunk and half of another: 8 + 4 = 12, two chunks.
        EXPECT_EQ( pool->chunks(), 2u );

        for( Tavik::Factorable * object : made )
        {
            object->destroy();
        }
        // Chunks are kept after every block is back; none is released.
        EXPECT_EQ( pool->chunks(), 2u );
        EXPECT_EQ( pool->live(), 0u );

        made.clear();
        // Sixteen objects reuse all 2 × 8 blocks without a new chunk, and the seventeenth opens
        // the third.
        for( int i = 0; i != 16; ++i )
        {
            made.push_back( pool->createObject() );
        }
        EXPECT_EQ( pool->chunks(), 2u );

        made.push_back( pool->createObject() );
        EXPECT_EQ( pool->chunks(), 3u );

        // Each block is handed out once: none is lost or given twice on the way.
        std::vector<Tavik::Factorable *> sorted( made );
        // Sorting puts any repeated address next to its twin, where adjacent_find finds it.
        std::sort( sorted.begin(), sorted.end() );
        EXPECT_EQ( std::adjacent_find( sorted.begin(), sorted.end() ), sorted.end() );

        for( Tavik::Factorable * object : made )
        {
            object->destroy();
        }
        EXPECT_EQ( pool->live(), 0u );
    }
}

TEST( FactoryPool, AfterEverythingCameBackTheNextChunksWorthAllocatesNothing )
{
    // Plain blocks keep their free list behind each block, lined ones in a stack of addresses.
    s_checkReuseWithoutNewChunk<Record>();
    s_checkReuseWithoutNewChunk<LinedRecord>();
}

TEST( FactoryPool, APoolWhoseOwnerLetGoLivesUntilItsLastObjectComesBack )
{
    bool gone = false;
    Record * objects[3];
    {
        // The store's scope ends with three objects still out, so the store's reference goes while
        // theirs keep the pool.
        Tavik::FactoryPoolStore<Record, 4> store;
        store.setListener( new Tavik::GoneListener( &gone ) );

        for( Record *& object : objects )
        {
            object = store.createObject();
        }
        // One reference for the store and one for each object: 1 + 3 = 4.
        EXPECT_EQ( store.getFactory()->getReference(), 4u );
    }

    EXPECT_FALSE( gone );
    // Objects come back in any order, and the pool lasts while any of them is out.
    objects[1]->destroy();
    objects[0]->destroy();
    EXPECT_FALSE( gone );
    EXPECT_EQ( Record::s_alive, 1 );

    objects[2]->destroy();
    EXPECT_TRUE( gone );
    EXPECT_EQ( Record::s_alive, 0 );
}

TEST( FactoryPool, AnObjectWhoseFactorableIsASecondBaseGoesBackToItsBlockStart )
{
    typedef ProbedPool<PooledHolder, 4> Pool;
    tessel::intrusive_ptr<Pool> pool( new Tavik::FactorableUnique<Pool>() );

    // createObject yields the Factorable part. The downcast moves the pointer back by that base's
    // offset, so the two addresses differ.
    Tavik::Factorable * part = pool->createObject();
    PooledHolder * object = static_cast<PooledHolder *>(part);
    EXPECT_NE( static_cast<void *>(part), static_cast<void *>(object) );
    // The object itself, not its Factorable part, starts the block, so it carries the block's
    // 16-byte alignment.
    EXPECT_EQ( reinterpret_cast<std::uintptr_t>(object) % 16, 0u );
    EXPECT_EQ( object->count, 9u );
    EXPECT_EQ( part->getFactory(), pool.get() );

    Tavik::Factorable * second = pool->createObject();
    // The second object sits one slot below the first, since a fresh chunk hands out its blocks
    // from the last.
    EXPECT_EQ( s_bytes( static_cast<PooledHolder *>(part) ) - s_bytes( static_cast<PooledHolder *>(second) ),
        static_cast<std::ptrdiff_t>(Pool::slot) );

    // destroy called through the Factorable part must return the whole block, so the live count
    // drops to 1.
    part->destroy();
    EXPECT_EQ( PooledHolder::s_alive, 1 );
    EXPECT_EQ( pool->live(), 1u );

    // Through the holder's own base as well: the block start is what went back.
    Tavik::Factorable * again = pool->createObject();
    EXPECT_EQ( static_cast<PooledHolder *>(again), object );
    EXPECT_EQ( again, part );
    EXPECT_EQ( pool->chunks(), 1u );

    again->destroy();
    second->destroy();
    EXPECT_EQ( PooledHolder::s_alive, 0 );
}

namespace
{
    // Numbers in the order their destructors ran, and a count of the destroy overrides reached.
    // s_endManyAtOnce resets both.
    std::vector<int> s_ended;
    int s_hooks = 0;

    class Numbered
        : public Tavik::Factorable
    {
    public:
        ~Numbered() override
        {
            s_ended.push_back( number );
        }

        int number = 0;
    };

    // Overrides only the protected _destroy, which counts a hook.
    class NumberedWithHook
        : public Numbered
    {
    protected:
        void _destroy() override
        {
            ++s_hooks;
        }
    };

    class NumberedWithOwnDestroy
        : public Numbered
    {
    public:
        // Overrides destroy itself, counts a hook, then hands over to the base destroy.
        void destroy() override
        {
            ++s_hooks;

            Numbered::destroy();
        }
    };

    // endsPlainly is true only for the type that overrides neither destroy nor _destroy.
    static_assert( Tavik::Factorable::endsPlainly<Numbered>() == true, "no override" );
    static_assert( Tavik::Factorable::endsPlainly<NumberedWithHook>() == false, "a hidden _destroy" );
    static_assert( Tavik::Factorable::endsPlainly<NumberedWithOwnDestroy>() == false, "its own destroy" );

    // Hears of each object as it goes, and of the pool's end.
    class HearingListener
        : public Tavik::FactoryListenerInterface
    {
    public:
        HearingListener( std::vector<int> * _heard, bool * _gone )
            : m_heard( _heard )
            , m_gone( _gone )
        {
        }

        // Called when the pool ends: it marks gone and frees the listener, which was made with
        // new.
        void destroy() override
        {
            *m_gone = true;
            delete this;
        }

        // The cast holds because these tests pool only Numbered types.
        void onFactoryDestroyObject( Tavik::Factorable * _object ) override
        {
            m_heard->push_back( static_cast<Numbered *>(_object)->number );
        }

    private:
        std::vector<int> * m_heard;
        bool * m_gone;
    };

    template<class T>
    void s_endManyAtOnce( int _hooks )
    {
        s_ended.clear();
        s_hooks = 0;

        std::vector<int> heard;
        bool gone = false;

        std::vector<Tavik::Factorable *> objects;
        // keep outlives the store, so the pool can still be reached after the store's scope ends.
        tessel::intrusive_ptr<Tavik::Factory> keep;
        {
            Tavik::FactoryPoolStore<T, 4> store;
            store.setListener( new HearingListener( &heard, &gone ) );

            for( int number = 0; number != 6; ++number )
            {
                T * object = store.createObject();
                object->number = number;
                objects.push_back( object );
            }

            keep = store.getFactory();
        }

        // The first three at once, while the pool is still held by its keeper besides them.
        keep->destroyObjects( objects.data(), 3 );
        // Destructors run in array order, 0 to 2, and three objects stay counted.
        EXPECT_EQ( (std::vector<int>{0, 1, 2}), s_ended );
        EXPECT_EQ( 3u, keep->countObject() );

        // The raw pointer stays usable after keep lets go, since the three remaining objects still
        // hold the pool.
        Tavik::Factory * factory = keep.get();
        keep = nullptr;
        EXPECT_FALSE( gone );

        // A count of zero ends nothing and must not end the pool.
        factory->destroyObjects( objects.data() + 3, 0 );
        EXPECT_FALSE( gone );

        // The rest end the pool with the last of them.
        factory->destroyObjects( objects.data() + 3, 3 );
        EXPECT_TRUE( gone );
        EXPECT_EQ( (std::vector<int>{0, 1, 2, 3, 4, 5}), s_ended );
        EXPECT_EQ( (std::vector<int>{0, 1, 2, 3, 4, 5}), heard );
        // A plain type reaches no override. Each overriding type is reached once per object, six
        // in all, even when its objects end in a batch.
        EXPECT_EQ( _hooks, s_hooks );
    }
}

// Runs the batch once for a plain type and once for each kind of override.
TEST( FactoryPool, ManyObjectsEndAtOnceInTurnAsEachOnItsOwnWould )
{
    s_endManyAtOnce<Numbered>( 0 );
    s_endManyAtOnce<NumberedWithHook>( 6 );
    s_endManyAtOnce<NumberedWithOwnDestroy>( 6 );
}
