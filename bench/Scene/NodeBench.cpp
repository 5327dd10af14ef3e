/*
 * Times updating, rendering, creating and destroying a 10,000-node scene tree against two floors:
 * a flat vector of node-sized records, and a pointer-linked tree of node-sized records with one
 * virtual update and one virtual render each. s_buildTree builds both kinds of tree breadth first
 * with the same count and branching, so Node trees and floor trees have identical shapes. Nodes
 * come from one shared static pooled factory; floor records come from a per-size pool of
 * 64-byte-aligned 128-record blocks, reached through FloorRecord's own new and delete. Every
 * benchmark destroys what it built before returning.
 */
#include "Scene/Node/Node.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryPool.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <new>
#include <vector>

namespace
{
    // Record count for every tree and vector in this file.
    constexpr int s_nodeCount = 10000;
    // Default children per parent; the depth benchmarks replace it with their argument.
    constexpr int s_branching = 5;

    using Tavik::Node;

    Tavik::FactoryPtr s_factory()
    {
        // Made once on first call; returning a copy of the pointer lets each benchmark hold the
        // factory while the static keeps it for the program's life.
        static Tavik::FactoryPtr factory = new Tavik::FactorableUnique<Tavik::FactoryPool<Node, 128>>();
        return factory;
    }

    // 10,000 records breadth first, _branching children each (five: six levels below the root).
    // _make makes one record, _add puts the child under the parent.
    template<class T, class Make, class Add>
    T * s_buildTree( Make _make, Add _add, int _branching = s_branching )
    {
        T * root = _make();

        // Parents still to fill, oldest first, which yields breadth-first order.
        std::deque<T *> open{root};
        int count = 1;

        // With branching 5 the root and the five levels under it hold 1 + 5 + 25 + 125 + 625 +
        // 3,125 = 3,906 records; the remaining 6,094 fill 1,218 parents of the fifth level fully
        // and give one more parent 4.
        while( count < s_nodeCount )
        {
            T * parent = open.front();
            open.pop_front();

            // count rises with each child, so it always equals the records made, root included,
            // and the inner test stops mid-parent once it reaches s_nodeCount.
            for( int index = 0; index != _branching && count < s_nodeCount; ++index, ++count )
            {
                T * child = _make();
                _add( parent, child );
                open.push_back( child );
            }
        }

        return root;
    }

    Node * s_makeTree( Tavik::Factory * _factory, int _branching = s_branching )
    {
        return s_buildTree<Node>( [_factory]()
        {
            // The pool returns a generic object; the cast relies on the factory having been made
            // for Node, as s_factory is.
            return static_cast<Node *>(_factory->createObject());
        }, []( Node * _parent, Node * _child )
        {
            _parent->addChildren( _child );
        }, _branching );
    }

    // What the flat baseline walks: the same count of records the size of a node, one float
    // each, so that both walks touch as much memory.
    struct Plain
    {
        float current = 0.f;
        bool active = true;
        // Pads the record to sizeof( Node ): the - 3 absorbs the tail rounding to float alignment,
        // so with a 256-byte Node the array is 248 bytes and 4 + 1 + 248 = 253 rounds up to 256.
        char payload[sizeof( Node ) - sizeof( float ) - sizeof( bool ) - 3];
    };

    // The floor's allocator: blocks of 128 records and a free list, as the nodes' pool does,
    // with every record on a cache line as the nodes are.
    template<std::size_t Size>
    class FloorPool
    {
    public:
        // Frees whole blocks with the matching aligned delete; records still on the free list or
        // in use are not visited.
        ~FloorPool()
        {
            for( char * block : m_blocks )
            {
                ::operator delete( block, std::align_val_t( s_line ) );
            }
        }

        // Pops the free list; when it is empty, first allocates one 64-byte-aligned block of 128
        // records and pushes each slot.
        void * take()
        {
            if( m_free == nullptr )
            {
                char * block = static_cast<char *>(::operator new( Size * 128, std::align_val_t( s_line ) ));
                m_blocks.push_back( block );

                for( std::size_t index = 0; index != 128; ++index )
                {
                    // Pushed in ascending address order, so the block's last slot ends on top and
                    // is handed out first.
                    this->give( block + index * Size );
                }
            }

            FreeSlot * slot = m_free;
            m_free = slot->next;

            return slot;
        }

        // Pushes a slot back; its first bytes are overwritten with the link, so only a record
        // already destroyed may be given.
        void give( void * _slot )
        {
            FreeSlot * slot = static_cast<FreeSlot *>(_slot);
            slot->next = m_free;
            m_free = slot;
        }

    private:
        static constexpr std::size_t s_line = 64;
        // With blocks 64-byte aligned and Size a multiple of 64, record n starts at block + n *
        // Size, always on a line boundary.
        static_assert( Size % s_line == 0, "records back to back stay on lines" );

        struct FreeSlot
        {
            FreeSlot * next;
        };

        FreeSlot * m_free = nullptr;
        std::vector<char *> m_blocks;
    };

    template<std::size_t Size>
    FloorPool<Size> & s_floorPool()
    {
        // One pool per record size, made on first use and released at program exit.
        static FloorPool<Size> pool;
        return pool;
    }
}

// Outside the unnamed namespace: a type no other file can derive from would let the compiler
// call its hooks directly, and the floor would make no virtual call at all.
namespace NodeBenchFloor
{
    // The floor a scene graph reaches on the same work: a tree of node-sized records linked by
    // pointers (first child, next sibling), each with one virtual update and one virtual render.
    class FloorRecord
    {
    public:
        virtual ~FloorRecord()
        {
            // Deletes children along the sibling chain, each deleting its own subtree; m_next is
            // read before delete because the slot returns to the pool.
            FloorRecord * child = m_firstChild;
            while( child != nullptr )
            {
                FloorRecord * next = child->m_next;
                delete child;
                child = next;
            }
        }

        // Class-specific allocation routes every FloorRecord through the pool for its size; the
        // requested size is ignored, so each object gets one sizeof( FloorRecord ) slot.
        static void * operator new( std::size_t _size );
        static void operator delete( void * _slot );

        void add( FloorRecord * _child )
        {
            // Appends after m_lastChild in constant time, keeping children in insertion order for
            // the walks.
            if( m_lastChild == nullptr )
            {
                m_firstChild = _child;
            }
            else
            {
                m_lastChild->m_next = _child;
            }

            m_lastChild = _child;
            _child->m_parent = this;
        }

        void update( float _current, float _timing )
        {
            // An inactive record skips its own update and its whole subtree, as the render walk
            // does for m_hide.
            if( m_active == false )
            {
                return;
            }

            // Pre-order: the virtual hook runs before the children, one indirect call per record.
            this->_update( _current, _timing );

            for( FloorRecord * child = m_firstChild; child != nullptr; child = child->m_next )
            {
                child->update( _current, _timing );
            }
        }

        void render( const void * _viewport, const void * _camera )
        {
            if( m_hide == true )
            {
                return;
            }

            this->_render( _viewport, _camera );

            for( FloorRecord * child = m_firstChild; child != nullptr; child = child->m_next )
            {
                child->render( _viewport, _camera );
            }
        }

    protected:
        virtual void _update( float _current, float _timing )
        {
            // Writes one float per record, so the walk touches memory as the flat baseline does.
            m_current = _current + _timing;
        }

        virtual void _render( const void * _viewport, const void * _camera )
        {
            // Keeps the otherwise empty render hook from being dropped.
            benchmark::DoNotOptimize( _viewport );
            benchmark::DoNotOptimize( _camera );
        }

    protected:
        FloorRecord * m_parent = nullptr;
        FloorRecord * m_firstChild = nullptr;
        FloorRecord * m_lastChild = nullptr;
        FloorRecord * m_next = nullptr;
        float m_current = 0.f;
        bool m_active = true;
        bool m_hide = false;
        // On a 64-bit target the vtable pointer and four links take 40 bytes and the float and two
        // bools 6 more; the extra 2 in 48 cover rounding to 8-byte alignment, which the
        // static_assert below checks.
        char m_payload[sizeof( Node ) - 48];
    };

    void * FloorRecord::operator new( std::size_t _size )
    {
        (void)_size;

        // One slot of exactly sizeof( FloorRecord ), from the pool shared by all floor records.
        return s_floorPool<sizeof( FloorRecord )>().take();
    }

    void FloorRecord::operator delete( void * _slot )
    {
        s_floorPool<sizeof( FloorRecord )>().give( _slot );
    }
}

namespace
{
    using NodeBenchFloor::FloorRecord;

    static_assert( sizeof( FloorRecord ) == sizeof( Node ), "the floor records are node-sized" );

    // The same tree shape as s_makeTree.
    FloorRecord * s_makeFloorTree( int _branching = s_branching )
    {
        // new goes through FloorRecord's operator new, so floor records are pooled just as nodes
        // are.
        return s_buildTree<FloorRecord>( []()
        {
            return new FloorRecord();
        }, []( FloorRecord * _parent, FloorRecord * _child )
        {
            _parent->add( _child );
        }, _branching );
    }

    void FloorTreeUpdateRender( benchmark::State & _state )
    {
        FloorRecord * root = s_makeFloorTree();

        float current = 0.f;
        for( auto _ : _state )
        {
            // Advances 16 per frame, the same step that is passed as timing.
            current += 16.f;
            root->update( current, 16.f );
            root->render( nullptr, nullptr );
        }

        // Deleting the root frees the whole tree through the destructor's sibling walk.
        delete root;
    }

    void FloorTreeCreateDestroy( benchmark::State & _state )
    {
        for( auto _ : _state )
        {
            FloorRecord * root = s_makeFloorTree();
            benchmark::DoNotOptimize( root );
            delete root;
        }
    }

    // The floor of NodeTreeCreateDestroyDepth: the same shapes, so that each depth has its own.
    void FloorTreeCreateDestroyDepth( benchmark::State & _state )
    {
        // Children per parent, from the registered argument: 100 or 2.
        int branching = static_cast<int>(_state.range( 0 ));

        for( auto _ : _state )
        {
            FloorRecord * root = s_makeFloorTree( branching );
            benchmark::DoNotOptimize( root );
            delete root;
        }
    }

    void NodeTreeUpdateRender( benchmark::State & _state )
    {
        Tavik::FactoryPtr factory = s_factory();
        Node * root = s_makeTree( factory.get() );
        // Activated before measuring; the floor records start with m_active true.
        root->activate();

        float current = 0.f;
        for( auto _ : _state )
        {
            current += 16.f;
            root->update( current, 16.f );
            root->render( nullptr, nullptr, 0 );
        }

        root->destroy();
    }

    void BaselineVectorWalk( benchmark::State & _state )
    {
        std::vector<Plain> plain( s_nodeCount );

        float current = 0.f;
        for( auto _ : _state )
        {
            current += 16.f;
            for( Plain & record : plain )
            {
                // Same branch as the floor's m_active test, so both walks pay one check per
                // record.
                if( record.active == true )
                {
                    record.current = current;
                }
            }

            benchmark::DoNotOptimize( plain.data() );
            // Together these force every store in the walk to happen on each iteration.
            benchmark::ClobberMemory();
        }
    }

    void NodeTreeCreateDestroy( benchmark::State & _state )
    {
        Tavik::FactoryPtr factory = s_factory();

        for( auto _ : _state )
        {
            Node * root = s_makeTree( factory.get() );
            benchmark::DoNotOptimize( root );
            root->destroy();
        }
    }

    // The same 10,000 nodes with as many children per node as the argument: 100 makes a tree
    // two levels deep, 2 one of thirteen. Creating and destroying costs the same at any depth.
    void NodeTreeCreateDestroyDepth( benchmark::State & _state )
    {
        Tavik::FactoryPtr factory = s_factory();
        int branching = static_cast<int>(_state.range( 0 ));

        for( auto _ : _state )
        {
            Node * root = s_makeTree( factory.get(), branching );
            benchmark::DoNotOptimize( root );
            root->destroy();
        }
    }

    void BaselineVectorCreateDestroy( benchmark::State & _state )
    {
        for( auto _ : _state )
        {
            // One heap allocation per record, all freed by unique_ptr when plain leaves scope, so
            // each iteration creates and destroys 10,000 records.
            std::vector<std::unique_ptr<Plain>> plain;
            plain.reserve( s_nodeCount );
            for( int index = 0; index != s_nodeCount; ++index )
            {
                plain.emplace_back( new Plain() );
            }

            benchmark::DoNotOptimize( plain.data() );
        }
    }
}

BENCHMARK( BaselineVectorWalk )->Unit( benchmark::kMicrosecond );
BENCHMARK( FloorTreeUpdateRender )->Unit( benchmark::kMicrosecond );
BENCHMARK( NodeTreeUpdateRender )->Unit( benchmark::kMicrosecond );
BENCHMARK( BaselineVectorCreateDestroy )->Unit( benchmark::kMicrosecond );
BENCHMARK( FloorTreeCreateDestroy )->Unit( benchmark::kMicrosecond );
BENCHMARK( NodeTreeCreateDestroy )->Unit( benchmark::kMicrosecond );
// Each Arg runs the benchmark once with that value as range( 0 ).
BENCHMARK( FloorTreeCreateDestroyDepth )->Arg( 100 )->Arg( 2 )->Unit( benchmark::kMicrosecond );
BENCHMARK( NodeTreeCreateDestroyDepth )->Arg( 100 )->Arg( 2 )->Unit( benchmark::kMicrosecond );

BENCHMARK_MAIN();
