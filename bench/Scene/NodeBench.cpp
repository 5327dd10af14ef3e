#include "Scene/Node/Node.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryPool.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <vector>

namespace
{
    constexpr int s_nodeCount = 10000;
    constexpr int s_branching = 5;

    using Tavik::Node;

    Tavik::FactoryPtr s_factory()
    {
        static Tavik::FactoryPtr factory = new Tavik::FactorableUnique<Tavik::FactoryPool<Node, 128>>();
        return factory;
    }

    // 10,000 nodes breadth first, five children each: six levels below the root.
    Node * s_makeTree( Tavik::Factory * _factory )
    {
        Node * root = static_cast<Node *>(_factory->createObject());

        std::deque<Node *> open{root};
        int count = 1;

        while( count < s_nodeCount )
        {
            Node * parent = open.front();
            open.pop_front();

            for( int index = 0; index != s_branching && count < s_nodeCount; ++index, ++count )
            {
                Node * child = static_cast<Node *>(_factory->createObject());
                parent->addChildren( child );
                open.push_back( child );
            }
        }

        return root;
    }

    // What the baseline walks: the same count of small records, one float each.
    struct Plain
    {
        float current = 0.f;
        bool active = true;
        // About the size of a node, so that both walks touch as much memory.
        char payload[568];
    };

    void NodeTreeUpdateRender( benchmark::State & _state )
    {
        Tavik::FactoryPtr factory = s_factory();
        Node * root = s_makeTree( factory.get() );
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
                if( record.active == true )
                {
                    record.current = current;
                }
            }

            benchmark::DoNotOptimize( plain.data() );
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

    void BaselineVectorCreateDestroy( benchmark::State & _state )
    {
        for( auto _ : _state )
        {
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
BENCHMARK( NodeTreeUpdateRender )->Unit( benchmark::kMicrosecond );
BENCHMARK( BaselineVectorCreateDestroy )->Unit( benchmark::kMicrosecond );
BENCHMARK( NodeTreeCreateDestroy )->Unit( benchmark::kMicrosecond );

BENCHMARK_MAIN();
