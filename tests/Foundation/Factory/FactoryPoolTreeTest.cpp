/*
 * Tests FactoryPoolTree, which makes nodes from its own pool with createNode, links them through
 * tessel::intrusive_splay_node by the key CodeOf reads, and ends them when it is cleared or
 * destroyed. Entry::_destroy records each node's code and, through s_tree, whether the tree
 * reported a walk at that moment, so tests can check the order and setting of every end. The
 * fixture builds a fresh tree for each test and points s_tree at it. Helpers insert with a check,
 * list the pre-order walk, verify every parent link and key range, and measure depth without
 * recursion.
 */
#include "Foundation/Factory/FactoryPoolTree.h"

#include "GoneListener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
    // Declared ahead so that EntryTree can be named before Entry is defined.
    class Entry;
    typedef Tavik::FactoryPoolTree<Entry, 8> EntryTree;

    std::vector<std::uint32_t> s_ended;
    std::vector<bool> s_walkingWhenEnded;
    // Points at the tree under test so _destroy can ask whether it is walking. It is null outside
    // a test.
    const EntryTree * s_tree = nullptr;

    class Entry
        : public Tavik::Factorable
        , public tessel::intrusive_splay_node<Entry>
    {
    public:
        std::uint32_t code = 0;

    protected:
        // Runs as each Entry ends, recording its code and whether its tree reported a walk at that
        // moment.
        void _destroy() override
        {
            s_ended.push_back( code );
            s_walkingWhenEnded.push_back( s_tree != nullptr && s_tree->isWalking() );
        }
    };

    struct CodeOf
    {
        // The key by which insert and find order and match entries.
        std::uint32_t operator () ( const Entry & _entry ) const
        {
            return _entry.code;
        }
    };

    class PoolTree
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            s_ended.clear();
            s_walkingWhenEnded.clear();
            tree.reset( new EntryTree() );
            // s_tree is set right away, so any node ended later in the test can query this tree.
            s_tree = tree.get();
        }

        void TearDown() override
        {
            // s_tree is nulled before the reset, so nodes ended while the tree goes down record no
            // walk and do not read it.
            s_tree = nullptr;
            tree.reset();
        }

        // Puts the code into a failed insert's message, and returns the node even when the insert
        // refuses it.
        Entry * add( std::uint32_t _code )
        {
            Entry * entry = tree->createNode();
            entry->code = _code;
            EXPECT_TRUE( tree->insert( entry, CodeOf() ) ) << _code;

            return entry;
        }

        void addAll( std::initializer_list<std::uint32_t> _codes )
        {
            for( std::uint32_t code : _codes )
            {
                this->add( code );
            }
        }

        std::vector<std::uint32_t> preorder()
        {
            std::vector<std::uint32_t> codes;
            // foreach visits each node before its subtrees, left before right, as the insertion
            // test's expected order shows.
            tree->foreach( [&codes]( Entry * _entry ) { codes.push_back( _entry->code ); } );

            return codes;
        }

        // Every link agrees with its counterpart and the keys are in order.
        void expectSound( const Entry * _node, const Entry * _parent, std::uint32_t _low, std::uint32_t _high )
        {
            if( _node == nullptr )
            {
                return;
            }

            EXPECT_EQ( _node->getParent(), _parent );
            EXPECT_GE( _node->code, _low );
            EXPECT_LE( _node->code, _high );
            // Each child's key range is narrowed at its parent: the left side runs up to code - 1
            // and the right side from code + 1, so a repeated key fails.
            this->expectSound( _node->getLeft(), _node, _low, _node->code - 1 );
            this->expectSound( _node->getRight(), _node, _node->code + 1, _high );
        }

        // Edges from the root to the deepest node, counted without recursion.
        std::uint32_t depth() const
        {
            // An explicit stack of (node, edges from root) pairs keeps 20000-node trees off the
            // call stack. The root counts as 0.
            std::uint32_t deepest = 0;
            std::vector<std::pair<const Entry *, std::uint32_t>> pending;
            if( tree->getRoot() != nullptr )
            {
                pending.emplace_back( tree->getRoot(), 0 );
            }

            while( pending.empty() == false )
            {
                std::pair<const Entry *, std::uint32_t> top = pending.back();
                pending.pop_back();
                deepest = std::max( deepest, top.second );
                for( const Entry * child : {top.first->getLeft(), top.first->getRight()} )
                {
                    if( child != nullptr )
                    {
                        pending.emplace_back( child, top.second + 1 );
                    }
                }
            }

            return deepest;
        }

        std::unique_ptr<EntryTree> tree;
    };
}

TEST_F( PoolTree, InsertPlacesNodesByKey )
{
    this->addAll( {50, 30, 70, 20, 40, 60, 80} );

    EXPECT_EQ( tree->getRoot()->code, 50u );
    EXPECT_EQ( this->preorder(), (std::vector<std::uint32_t>{50, 30, 20, 40, 70, 60, 80}) );
    EXPECT_EQ( tree->countObject(), 7u );
    this->expectSound( tree->getRoot(), nullptr, 0, 1000 );
    EXPECT_FALSE( tree->isWalking() );
}

TEST_F( PoolTree, SortedOrReversedInsertionsKeepTheTreeShallow )
{
    // A pak lists its names in order: plain insertion would make a list as deep as the pak.
    const std::uint32_t count = 20000;
    // A bound of log base 1.5 of the count, plus one: ln 20000 / ln 1.5 ≈ 24.4, truncated to 24,
    // so at most 25 edges.
    const std::uint32_t limit = static_cast<std::uint32_t>(std::log( double( count ) ) / std::log( 1.5 )) + 1;

    for( bool reversed : {false, true} )
    {
        SCOPED_TRACE( reversed );
        tree.reset( new EntryTree() );
        s_tree = tree.get();

        for( std::uint32_t index = 0; index != count; ++index )
        {
            // Keys run from 1 up to 20000, or from 20000 down to 1, hence the bounds of 0 and
            // count + 1 below.
            this->add( reversed == true ? count - index : index + 1 );
        }

        EXPECT_LE( this->depth(), limit );
        this->expectSound( tree->getRoot(), nullptr, 0, count + 1 );
        EXPECT_EQ( this->preorder().size(), count );
        for( std::uint32_t code = 1; code <= count; code += 97 )
        {
            ASSERT_NE( tree->find( code, CodeOf() ), nullptr ) << code;
        }

        // Erasing most of them keeps the rest findable and the tree shallow.
        for( std::uint32_t code = 1; code <= count; ++code )
        {
            if( code % 10 != 0 )
            {
                Entry * entry = tree->find( code, CodeOf() );
                ASSERT_NE( entry, nullptr ) << code;
                // erase unlinks the node before destroy returns its block to the pool.
                tree->erase( entry );
                entry->destroy();
            }
        }

        // The same bound for the 2000 nodes left: ln 2000 / ln 1.5 ≈ 18.7, so at most 19 edges.
        EXPECT_LE( this->depth(), static_cast<std::uint32_t>(std::log( double( count / 10 ) ) / std::log( 1.5 )) + 1 );
        this->expectSound( tree->getRoot(), nullptr, 0, count + 1 );
        EXPECT_EQ( this->preorder().size(), count / 10 );
        // 10 stays because it is a multiple of ten, while 11 was erased.
        EXPECT_NE( tree->find( 10u, CodeOf() ), nullptr );
        EXPECT_EQ( tree->find( 11u, CodeOf() ), nullptr );
    }
}

TEST_F( PoolTree, FindAnswersTheNodeOfAnEqualKeyOrNull )
{
    this->addAll( {50, 30, 70, 20, 40} );

    for( std::uint32_t code : {50u, 30u, 70u, 20u, 40u} )
    {
        Entry * found = tree->find( code, CodeOf() );
        ASSERT_NE( found, nullptr ) << code;
        EXPECT_EQ( found->code, code );
    }

    for( std::uint32_t code : {0u, 25u, 45u, 60u, 99u} )
    {
        EXPECT_EQ( tree->find( code, CodeOf() ), nullptr ) << code;
    }

    EntryTree empty;
    EXPECT_EQ( empty.find( 1u, CodeOf() ), nullptr );
}

TEST_F( PoolTree, AnEqualKeyIsRefusedAndTheFirstNodeStays )
{
    Entry * first = this->add( 10 );

    Entry * twin = tree->createNode();
    twin->code = 10;
    // The twin is refused and left unlinked, still owned by the caller, who returns it with
    // destroy.
    EXPECT_FALSE( tree->insert( twin, CodeOf() ) );
    EXPECT_EQ( tree->find( 10u, CodeOf() ), first );
    EXPECT_EQ( twin->getParent(), nullptr );
    twin->destroy();
}

TEST_F( PoolTree, EraseKeepsTheRestFindableAndInOrder )
{
    // Each row: what is erased from the same starting tree, and the pre-order walk after it.
    struct Case { std::uint32_t erased; std::vector<std::uint32_t> after; };
    // Every row starts from 50, 30, 70, 20, 40, 60, 80 and 65, in which 65 becomes 60's right
    // child. The last row erases a leaf on the right.
    const Case cases[] = {
        {20, {50, 30, 40, 70, 60, 65, 80}},    // a leaf
        {60, {50, 30, 20, 40, 70, 65, 80}},    // one child
        {30, {50, 40, 20, 70, 60, 65, 80}},    // two children, the next one is its right child
        {50, {60, 30, 20, 40, 70, 65, 80}},    // the root; the next one sits deeper, with a child
        {80, {50, 30, 20, 40, 70, 60, 65}},
    };

    for( const Case & c : cases )
    {
        tree.reset( new EntryTree() );
        s_tree = tree.get();
        this->addAll( {50, 30, 70, 20, 40, 60, 80, 65} );

        Entry * erased = tree->find( c.erased, CodeOf() );
        ASSERT_NE( erased, nullptr );
        tree->erase( erased );
        // erase clears all three links of the removed node.
        EXPECT_EQ( erased->getParent(), nullptr );
        EXPECT_EQ( erased->getLeft(), nullptr );
        EXPECT_EQ( erased->getRight(), nullptr );
        erased->destroy();

        EXPECT_EQ( this->preorder(), c.after ) << c.erased;
        EXPECT_EQ( tree->find( c.erased, CodeOf() ), nullptr );
        this->expectSound( tree->getRoot(), nullptr, 0, 1000 );
        for( std::uint32_t code : c.after )
        {
            EXPECT_NE( tree->find( code, CodeOf() ), nullptr ) << c.erased << ": " << code;
        }
    }

    tree.reset( new EntryTree() );
    s_tree = tree.get();
    Entry * only = this->add( 1 );
    tree->erase( only );
    // Erasing the only node leaves the tree empty.
    EXPECT_TRUE( tree->empty() );
    only->destroy();
}

TEST_F( PoolTree, DestroyingATreeEndsEachNodeOnceAboveItsSubtreesThenThePool )
{
    this->addAll( {50, 30, 70, 20, 40, 60, 80, 10} );
    bool poolGone = false;
    // Listening on the tree's factory reports the pool's end.
    tree->getFactory()->setListener( new Tavik::GoneListener( &poolGone ) );

    tree.reset();

    // In pre-order, each node ends once and before its subtrees, left first. isWalking held during
    // every end, and the pool is gone by the end of the reset.
    EXPECT_EQ( s_ended, (std::vector<std::uint32_t>{50, 30, 20, 10, 40, 70, 60, 80}) );
    EXPECT_TRUE( std::all_of( s_walkingWhenEnded.begin(), s_walkingWhenEnded.end(), []( bool _b ) { return _b; } ) );
    EXPECT_TRUE( poolGone );
}

TEST_F( PoolTree, ClearEndsEveryNodeAndKeepsThePoolForNewOnes )
{
    this->addAll( {5, 3, 8} );
    Entry * root = tree->getRoot();

    // clear ends all three nodes, leaves the walk finished and keeps the pool.
    tree->clear();
    EXPECT_TRUE( tree->empty() );
    EXPECT_FALSE( tree->isWalking() );
    EXPECT_EQ( tree->countObject(), 0u );
    EXPECT_EQ( s_ended.size(), 3u );

    // The pool hands back the block returned last: the right-most node's.
    Entry * again = this->add( 4 );
    EXPECT_NE( again, nullptr );
    // With the tree empty, the new node becomes the root.
    EXPECT_EQ( tree->getRoot(), again );
    (void)root;
}

TEST_F( PoolTree, DestroyingAnEmptyTreeOnlyReleasesThePool )
{
    bool poolGone = false;
    tree->getFactory()->setListener( new Tavik::GoneListener( &poolGone ) );

    // No node ends, yet the pool's listener still hears its end.
    tree.reset();
    EXPECT_TRUE( s_ended.empty() );
    EXPECT_TRUE( poolGone );
}
