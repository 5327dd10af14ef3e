/*
 * Times linear move and fade affectors driving 5,000 pooled nodes, held either by each node or by
 * one shared holder, against a baseline that computes a comparable move and fade inline and calls
 * the same setters. Every benchmark builds its nodes from a per-type pooled factory and prepares
 * its affectors or plain records outside the timed loop. Each iteration then advances every node
 * by one fixed step of s_timing, and the nodes are destroyed afterwards. In the shared-holder case
 * the affectors are stopped before the nodes they write to are destroyed.
 */
#include "Scene/Node/Node.h"
#include "Scene/MemberAffector/MemberAffectorInterpolateLinear.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryPool.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
    using Tavik::Node;
    using Tavik::ColourValue;

    // 5,000 nodes, each with a move and a fade: 10,000 running affectors.
    constexpr int s_nodeCount = 5000;
    // Step given to every update; the baseline adds it to elapsed and scales s_seconds by 1000 to
    // match, so it treats the step as milliseconds.
    constexpr float s_timing = 16.f;
    // Long enough that no affector ends while measured.
    constexpr float s_seconds = 100000.f;

    // Member pointers to the setters each affector calls to write its interpolated value back into
    // its node.
    typedef void (Tavik::Transformation3D::*PositionSetter)(const mt::vec3f &);
    typedef void (Tavik::Colorable::*ColourSetter)(const ColourValue &);
    typedef Tavik::MemberAffectorInterpolateLinear<Node, PositionSetter, mt::vec3f> MoveTo;
    typedef Tavik::MemberAffectorInterpolateLinear<Node, ColourSetter, ColourValue> FadeTo;

    template<class T>
    Tavik::Factory * s_factory()
    {
        // Function-local static: each T gets one factory, made on first call and shared by every
        // benchmark in this file.
        static Tavik::FactoryPtr factory = new Tavik::FactorableUnique<Tavik::FactoryPool<T, 128>>();
        return factory.get();
    }

    std::vector<Node *> s_makeNodes()
    {
        std::vector<Node *> nodes;

        for( int index = 0; index != s_nodeCount; ++index )
        {
            Node * node = static_cast<Node *>(s_factory<Node>()->createObject());
            // A distinct start per node: node 3 starts at (3, 0, 0).
            node->setLocalPosition( mt::vec3f( static_cast<float>(index), 0.f, 0.f ) );
            nodes.push_back( node );
        }

        return nodes;
    }

    // A move and a fade for _node, added to _holder.
    void s_addAffectors( Tavik::Affectorable * _holder, Node * _node )
    {
        MoveTo * move = static_cast<MoveTo *>(s_factory<MoveTo>()->createObject());
        move->initialize( nullptr, nullptr, Tavik::AFFECTOR_POSITION );
        move->setAffectorMember( _node, &Tavik::Transformation3D::setLocalPosition );
        // Starts from the node's current position, so node 3 moves from (3, 0, 0) toward (100000,
        // 100000, 0).
        move->getInterpolator().start( _node->getLocalPosition(), mt::vec3f( 100000.f, 100000.f, 0.f ), s_seconds );
        _holder->addAffector( move );

        FadeTo * fade = static_cast<FadeTo *>(s_factory<FadeTo>()->createObject());
        fade->initialize( nullptr, nullptr, Tavik::AFFECTOR_COLOR );
        fade->setAffectorMember( _node, &Tavik::Colorable::setLocalColor );
        fade->getInterpolator().start( _node->getLocalColor(), ColourValue( 0.f, 0.f, 0.f, 0.f ), s_seconds );
        _holder->addAffector( fade );
    }

    void s_destroy( std::vector<Node *> & _nodes )
    {
        for( Node * node : _nodes )
        {
            node->destroy();
        }
    }

    // Each node runs its own two affectors, as a node update does.
    void AffectorsPerNode( benchmark::State & _state )
    {
        std::vector<Node *> nodes = s_makeNodes();

        for( Node * node : nodes )
        {
            // The node is both holder and target, so each affector runs from the node it changes.
            s_addAffectors( node, node );
        }

        for( auto _ : _state )
        {
            for( Node * node : nodes )
            {
                // Current time stays 0 and only the step is passed; each call advances just this
                // node's two affectors.
                node->updateAffectors( 0.f, s_timing );
            }
        }

        s_destroy( nodes );
    }

    // All 10,000 in one holder, as the player's own holders keep them.
    void AffectorsOneHolder( benchmark::State & _state )
    {
        std::vector<Node *> nodes = s_makeNodes();
        // Lives on the stack for the whole benchmark and takes all the affectors, while the nodes
        // only receive values.
        Tavik::Affectorable holder;

        for( Node * node : nodes )
        {
            s_addAffectors( &holder, node );
        }

        for( auto _ : _state )
        {
            holder.updateAffectors( 0.f, s_timing );
        }

        // Stopped while the nodes they write to still exist, so s_destroy must come after.
        holder.stopAllAffectors();
        s_destroy( nodes );
    }

    // What the affectors do without them: the same values computed inline and set directly.
    void BaselineDirectSetters( benchmark::State & _state )
    {
        std::vector<Node *> nodes = s_makeNodes();

        struct Plain
        {
            mt::vec3f from;
            mt::vec3f step;
            ColourValue fromColour;
            float elapsed;
        };

        std::vector<Plain> plain;
        // Fraction of the path per millisecond: 1 / (100000 * 1000) = 1e-8.
        const float inverse = 1.f / (s_seconds * 1000.f);

        for( Node * node : nodes )
        {
            mt::vec3f from = node->getLocalPosition();
            // step is the per-millisecond displacement: for node 0, (100000, 100000, 0) * 1e-8 =
            // (0.001, 0.001, 0), so one 16 step moves it 0.016 along x and y.
            plain.push_back( Plain{from, (mt::vec3f( 100000.f, 100000.f, 0.f ) - from) * inverse, node->getLocalColor(), 0.f} );
        }

        for( auto _ : _state )
        {
            for( size_t index = 0; index != nodes.size(); ++index )
            {
                Plain & p = plain[index];
                p.elapsed += s_timing;

                nodes[index]->setLocalPosition( p.from + p.step * p.elapsed );

                // k falls linearly from 1 toward 0 over s_seconds * 1000 of elapsed, scaling each
                // channel toward the zero colour the fade aims at.
                float k = 1.f - p.elapsed * inverse;
                nodes[index]->setLocalColor( ColourValue( p.fromColour.getA() * k, p.fromColour.getR() * k, p.fromColour.getG() * k, p.fromColour.getB() * k ) );
            }
        }

        s_destroy( nodes );
    }
}

// Registered first, so the baseline runs and prints before the two affector layouts.
BENCHMARK( BaselineDirectSetters )->Unit( benchmark::kMicrosecond );
BENCHMARK( AffectorsPerNode )->Unit( benchmark::kMicrosecond );
BENCHMARK( AffectorsOneHolder )->Unit( benchmark::kMicrosecond );

BENCHMARK_MAIN();
