/*
 * Checks tessel::intrusive_slug_list, a list of elements linked through intrusive_slug_linked, and
 * intrusive_slug, a walker that the list counts in slugs() while it exists. The SlugWalk fixture
 * builds lists of heap items and walks them one slug at a time, while a visit callback changes the
 * list mid-walk. The changes are appends, erases ahead of or at the walker, inserts behind it,
 * nested and cross-list walks, a throw and clear. Each test fixes which ids are visited and that
 * slugs() is back to zero once the walker is gone. The last test runs the same changes through
 * slug.each and through the step-by-step loop and expects the same visits.
 */
#include "Foundation/tessel/intrusive_slug.h"
#include "Foundation/tessel/intrusive_slug_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
    // Gets its links from its base; id is what the walks record.
    class Item
        : public tessel::intrusive_slug_linked<Item>
    {
    public:
        explicit Item( int _id )
            : id( _id )
        {
        }

        int id;
    };

    typedef tessel::intrusive_slug_list<Item> ItemList;
    typedef tessel::intrusive_slug<Item> ItemSlug;

    // A list of items 1..count, owned by the fixture.
    class SlugWalk
        : public ::testing::Test
    {
    protected:
        // m_items is declared after list, so it is destroyed first; clearing here unlinks every
        // item before its storage is freed.
        ~SlugWalk() override
        {
            list.clear();
        }

        Item * add( int _id )
        {
            m_items.emplace_back( new Item( _id ) );
            // The list takes a raw pointer; m_items owns the item.
            list.push_back( m_items.back().get() );

            return m_items.back().get();
        }

        void fill( int _count )
        {
            for( int id = 1; id <= _count; ++id )
            {
                this->add( id );
            }
        }

        // Walks the list, calling _visit on each element, and gives the ids in visiting order.
        std::vector<int> walk( const std::function<void( Item * )> & _visit = nullptr )
        {
            std::vector<int> seen;
            // The slug starts at the front and is scoped to the loop, so it is gone when the walk
            // ends, which is what slugs() == 0 checks.
            for( ItemSlug slug( list ); slug.eof() == false; slug.advance() )
            {
                Item * item = slug.current();
                seen.push_back( item->id );

                // An empty std::function means a plain walk.
                if( _visit )
                {
                    _visit( item );
                }
            }

            return seen;
        }

        ItemList list;
        std::vector<std::unique_ptr<Item>> m_items;
    };
}

TEST_F( SlugWalk, EmptyListVisitsNothingAndLeavesTheSlugUnlinked )
{
    // On an empty list the slug is counted by slugs() but not linked, and it reads eof at once.
    ItemSlug slug( list );
    EXPECT_TRUE( slug.eof() );
    EXPECT_FALSE( slug.is_linked() );
    EXPECT_EQ( slug.current(), nullptr );
    EXPECT_EQ( list.slugs(), 1u );
    EXPECT_EQ( list.front(), nullptr );

    // Advancing at the end is allowed and stays at eof.
    slug.advance();
    EXPECT_TRUE( slug.eof() );
}

TEST_F( SlugWalk, ThreeElementsAreVisitedInOrderAndTheWalkLeavesNoTrace )
{
    this->fill( 3 );

    EXPECT_EQ( this->walk(), (std::vector<int>{1, 2, 3}) );
    EXPECT_EQ( list.slugs(), 0u );
    EXPECT_EQ( list.size(), 3u );
    EXPECT_EQ( list.front()->id, 1 );
    EXPECT_EQ( list.back()->id, 3 );
    // A second walk gives the same order, so the first one left the links as they were.
    EXPECT_EQ( this->walk(), (std::vector<int>{1, 2, 3}) );
}

TEST_F( SlugWalk, ElementsAppendedDuringTheWalkAreVisited )
{
    this->fill( 3 );

    // Visiting 1 appends 11 and visiting 3 appends 13; both land ahead of the walker and are
    // reached: 1, 2, 3, 11, 13.
    std::vector<int> seen = this->walk( [this]( Item * _item )
    {
        if( _item->id == 3 || _item->id == 1 )
        {
            this->add( _item->id + 10 );
        }
    } );

    EXPECT_EQ( seen, (std::vector<int>{1, 2, 3, 11, 13}) );
    EXPECT_EQ( list.size(), 5u );
}

TEST_F( SlugWalk, ElementsErasedAheadOfTheWalkAreSkipped )
{
    Item * one = this->add( 1 );
    Item * two = this->add( 2 );
    Item * three = this->add( 3 );
    Item * four = this->add( 4 );
    (void)one;
    (void)three;

    // Both erased items lie ahead of the walker, so it goes from 1 straight to 3.
    std::vector<int> seen = this->walk( [&]( Item * _item )
    {
        if( _item->id == 1 )
        {
            list.erase( two );
            list.erase( four );
        }
    } );

    EXPECT_EQ( seen, (std::vector<int>{1, 3}) );
    EXPECT_FALSE( two->is_linked() );
    EXPECT_EQ( list.size(), 2u );
}

TEST_F( SlugWalk, ErasingTheVisitedElementDoesNotSkipTheOneAfterIt )
{
    this->fill( 4 );

    // Erasing the item just visited still lets 3 follow 2; the list ends as 1, 3.
    std::vector<int> seen = this->walk( [this]( Item * _item )
    {
        if( _item->id == 2 || _item->id == 4 )
        {
            list.erase( _item );
        }
    } );

    EXPECT_EQ( seen, (std::vector<int>{1, 2, 3, 4}) );
    EXPECT_EQ( list.size(), 2u );
    EXPECT_EQ( this->walk(), (std::vector<int>{1, 3}) );
}

TEST_F( SlugWalk, AnElementErasedAndPutBackAtTheEndIsVisitedAgain )
{
    // As when the visited node is destroyed and its storage, reused at once by its pool, comes
    // back as a new node appended to the same list.
    this->fill( 2 );

    int again = 0;
    std::vector<int> seen = this->walk( [&]( Item * _item )
    {
        // The again counter puts 2 back only once; without it each revisit would append it again
        // and the walk would never end.
        if( _item->id == 2 && again++ == 0 )
        {
            list.erase( _item );
            list.push_back( _item );
        }
    } );

    // 2 is seen twice because push_back put it ahead of the walker.
    EXPECT_EQ( seen, (std::vector<int>{1, 2, 2}) );
}

TEST_F( SlugWalk, NestedWalksEachVisitEveryElementAndSkipTheOthersWalker )
{
    this->fill( 3 );

    std::vector<int> inner;
    std::vector<int> outer = this->walk( [&]( Item * )
    {
        // Only the outer walker is counted here; the inner one makes two.
        EXPECT_EQ( list.slugs(), 1u );

        for( ItemSlug slug( list ); slug.eof() == false; slug.advance() )
        {
            EXPECT_EQ( list.slugs(), 2u );
            inner.push_back( slug.current()->id );
        }
    } );

    EXPECT_EQ( outer, (std::vector<int>{1, 2, 3}) );
    // Each of the three outer visits runs a full inner walk of 1, 2, 3.
    EXPECT_EQ( inner, (std::vector<int>{1, 2, 3, 1, 2, 3, 1, 2, 3}) );
    EXPECT_EQ( list.slugs(), 0u );
}

TEST_F( SlugWalk, WalksOverTwoListsAtOnceEachFollowOnlyTheirOwnList )
{
    // The outer walk is over the fixture's list, the inner one over another; changes to each
    // list made from inside the inner walk move only the walk over that list.
    this->fill( 4 );

    ItemList other;
    Item ten( 10 );
    Item eleven( 11 );
    Item twelve( 12 );
    other.push_back( &ten );
    other.push_back( &eleven );

    std::vector<int> inner;
    std::vector<int> outer = this->walk( [&]( Item * _item )
    {
        if( _item->id != 1 )
        {
            return;
        }

        for( ItemSlug slug( other ); slug.eof() == false; slug.advance() )
        {
            // Each list counts only the walker over it.
            EXPECT_EQ( list.slugs(), 1u );
            EXPECT_EQ( other.slugs(), 1u );

            inner.push_back( slug.current()->id );

            if( slug.current() == &ten )
            {
                // Ahead of the outer walk, and ahead of the inner one.
                list.erase( m_items[1].get() );
                other.erase( &eleven );
                other.push_back( &twelve );
            }
        }
    } );

    // m_items[1] is item 2, erased ahead of the outer walker, so that walk skips it; eleven was
    // erased and twelve appended ahead of the inner walker, giving 10, 12.
    EXPECT_EQ( outer, (std::vector<int>{1, 3, 4}) );
    EXPECT_EQ( inner, (std::vector<int>{10, 12}) );
    EXPECT_EQ( list.slugs(), 0u );
    EXPECT_EQ( other.slugs(), 0u );

    // ten, eleven and twelve were declared after other and so are destroyed first; this unlinks
    // them beforehand.
    other.clear();
}

TEST_F( SlugWalk, InsertionsBeforeAndAfterTheVisitedElement )
{
    Item * one = this->add( 1 );
    this->add( 2 );
    (void)one;
    // Owned by the test and freed when its body ends, before the fixture clears, hence the
    // list.clear() at the end.
    auto extra = std::make_unique<Item>( 9 );
    auto front = std::make_unique<Item>( 0 );

    std::vector<int> seen = this->walk( [&]( Item * _item )
    {
        if( _item->id == 1 )
        {
            // Behind the walk: never visited.
            list.insert( _item, extra.get() );
            list.push_front( front.get() );
        }
    } );

    EXPECT_EQ( seen, (std::vector<int>{1, 2}) );
    // insert put 9 before 1 and push_front put 0 first, giving 0, 9, 1, 2.
    EXPECT_EQ( this->walk(), (std::vector<int>{0, 9, 1, 2}) );
    list.clear();
}

TEST_F( SlugWalk, AnExceptionLeavingTheWalkUnlinksTheWalker )
{
    this->fill( 3 );

    // The throw unwinds through walk, ending the slug on the way out.
    EXPECT_THROW( this->walk( []( Item * _item )
    {
        if( _item->id == 2 )
        {
            throw std::runtime_error( "stop" );
        }
    } ), std::runtime_error );

    // No walker is left counted, and a fresh walk still sees all three.
    EXPECT_EQ( list.slugs(), 0u );
    EXPECT_EQ( this->walk(), (std::vector<int>{1, 2, 3}) );
}

TEST_F( SlugWalk, ClearUnlinksEveryElementAndLeavesAnEmptyList )
{
    Item * one = this->add( 1 );
    Item * two = this->add( 2 );

    list.clear();
    EXPECT_EQ( list.size(), 0u );
    EXPECT_TRUE( list.empty() );
    EXPECT_FALSE( one->is_linked() );
    EXPECT_FALSE( two->is_linked() );
    EXPECT_EQ( this->walk(), std::vector<int>{} );

    // A cleared item can be linked again.
    list.push_back( two );
    EXPECT_EQ( this->walk(), std::vector<int>{2} );
    list.clear();
}

TEST_F( SlugWalk, EraseLinkedFindsTheOwningListPastWalkers )
{
    this->fill( 3 );

    // Erased from inside a walk that sits right behind it: the walk and the count stay right.
    std::vector<int> seen = this->walk( [this]( Item * _item )
    {
        if( _item->id == 1 )
        {
            // erase_linked is given only the element and finds its list itself; here it removes
            // the visited item 1 and item 3 ahead, so the walk sees 1, 2 and only 2 stays.
            ItemList::erase_linked( m_items[0].get() );
            ItemList::erase_linked( m_items[2].get() );
        }
    } );

    EXPECT_EQ( (std::vector<int>{1, 2}), seen );
    EXPECT_EQ( 1u, list.size() );
    EXPECT_FALSE( m_items[2]->is_linked() );

    // An element in no list is left alone.
    ItemList::erase_linked( m_items[2].get() );
    EXPECT_EQ( 1u, list.size() );
    EXPECT_EQ( 2, list.front()->id );
}

TEST( SlugEach, MeetsTheSameElementsAsTheStepByStepWalk )
{
    typedef std::vector<std::unique_ptr<Item>> Items;
    typedef std::function<void( ItemList &, Items & )> Change;

    // Makes an item with id 5 owned by the case's items, so it is freed with them.
    auto added = []( Items & _items )
    {
        _items.emplace_back( new Item( 5 ) );

        return _items.back().get();
    };

    // Each change is made once, while item 2 of 1..4 is visited.
    struct Case
    {
        const char * name;
        Change change;
        std::vector<int> seen;
    };

    // Inserting before item 3 while 2 is visited puts 5 ahead of the walker, so it comes next: 1,
    // 2, 5, 3, 4. Inserting before 2 puts 5 behind the walker, so it is never seen.
    const Case cases[] = {
        {"erase the visited", []( ItemList & _list, Items & _items ) { _list.erase( _items[1].get() ); }, {1, 2, 3, 4}},
        {"erase the two ahead", []( ItemList & _list, Items & _items ) { _list.erase( _items[2].get() ); _list.erase( _items[3].get() ); }, {1, 2}},
        {"erase the next, then the visited", []( ItemList & _list, Items & _items ) { _list.erase( _items[2].get() ); _list.erase( _items[1].get() ); }, {1, 2, 4}},
        {"append", [added]( ItemList & _list, Items & _items ) { _list.push_back( added( _items ) ); }, {1, 2, 3, 4, 5}},
        {"insert right after the visited", [added]( ItemList & _list, Items & _items ) { Item * next = _items[2].get(); _list.insert( next, added( _items ) ); }, {1, 2, 5, 3, 4}},
        {"insert before the visited", [added]( ItemList & _list, Items & _items ) { Item * visited = _items[1].get(); _list.insert( visited, added( _items ) ); }, {1, 2, 3, 4}},
        {"put the visited back at the end", []( ItemList & _list, Items & _items ) { _list.erase( _items[1].get() ); _list.push_back( _items[1].get() ); }, {1, 2, 3, 4, 2}},
        {"clear", []( ItemList & _list, Items & ) { _list.clear(); }, {1, 2}},
    };

    for( const Case & c : cases )
    {
        // Each case runs over a fresh list, both as slug.each and as an eof/advance loop, and both
        // must give c.seen.
        for( bool each : {false, true} )
        {
            SCOPED_TRACE( std::string( c.name ) + (each == true ? ", whole walk" : ", step by step") );

            ItemList list;
            Items items;
            for( int id = 1; id <= 4; ++id )
            {
                items.emplace_back( new Item( id ) );
                list.push_back( items.back().get() );
            }

            std::vector<int> seen;
            bool changed = false;
            auto visit = [&]( Item * _item )
            {
                seen.push_back( _item->id );

                // changed keeps the change to one run, which matters where item 2 comes round
                // again after being put back.
                if( changed == false && _item->id == 2 )
                {
                    changed = true;
                    c.change( list, items );
                }
            };

            {
                ItemSlug slug( list );

                if( each == true )
                {
                    slug.each( visit );
                }
                else
                {
                    for( ; slug.eof() == false; slug.advance() )
                    {
                        visit( slug.current() );
                    }
                }

                // Checked while the slug still exists, in both modes.
                EXPECT_TRUE( slug.eof() );
            }

            EXPECT_EQ( seen, c.seen );
            // The slug's scope ended just above, so no walker is counted.
            EXPECT_EQ( list.slugs(), 0u );

            // items is declared after list and so is destroyed first; clearing unlinks the items
            // before that.
            list.clear();
        }
    }
}
