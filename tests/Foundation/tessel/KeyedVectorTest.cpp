/*
 * Checks tessel::keyed_vector with const_string, Tavik::WString and std::uint32_t keys. Lookup
 * follows the key order, while each value keeps its slot as other keys come and go, and freed
 * slots are reused. Record and RecordRef form a counted value whose ends are logged in s_ended,
 * together with how many key holders had ended by then. That shows when, and in what order, values
 * are released against keys. The fixture resets the holder bookkeeping in SetUp and checks the
 * holder counters in TearDown. Codec looks up its own slot from its destructor, showing what the
 * map holds while a value is being released.
 */
#include "Support/Foundation/ConstStringTestHolder.h"

#include "Foundation/String.h"
#include "Foundation/tessel/const_string.h"
#include "Foundation/tessel/intrusive_ptr.h"
#include "Foundation/tessel/intrusive_ptr_base.h"
#include "Foundation/tessel/keyed_vector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
    using tessel::const_string;

    typedef ConstStringTestHolder TestHolder;

    // A counted value: the count says how many values refer to one record, and every end of a
    // record is booked in order.
    struct Record
    {
        int id = 0;
        std::uint32_t count = 0;
    };

    std::vector<int> s_ended;

    // How many key holders had ended when each record ended.
    std::vector<std::size_t> s_keysEnded;

    // Called when a record's count reaches zero; the second log lets tests see whether keys were
    // released before or after values.
    void s_end( const Record * _record )
    {
        s_ended.push_back( _record->id );
        s_keysEnded.push_back( TestHolder::s_destroyed.size() );
    }

    class RecordRef
    {
    public:
        RecordRef() = default;

        explicit RecordRef( Record * _record )
            : m_record( _record )
        {
            ++m_record->count;
        }

        RecordRef( const RecordRef & _other )
            : m_record( _other.m_record )
        {
            if( m_record != nullptr )
            {
                ++m_record->count;
            }
        }

        ~RecordRef()
        {
            this->decref_();
        }

        // Retains the new record before releasing the old, so assigning a record's only reference
        // to itself does not end it.
        RecordRef & operator = ( const RecordRef & _other )
        {
            if( _other.m_record != nullptr )
            {
                ++_other.m_record->count;
            }

            Record * old = m_record;
            m_record = _other.m_record;
            if( old != nullptr && --old->count == 0 )
            {
                s_end( old );
            }

            return *this;
        }

        Record * get() const { return m_record; }

    private:
        void decref_()
        {
            if( m_record != nullptr && --m_record->count == 0 )
            {
                s_end( m_record );
            }
        }

    private:
        Record * m_record = nullptr;
    };

    class KeyedVectorTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The holder bookkeeping and the end logs are shared statics, so each test starts from
            // empty.
            TestHolder::reset();
            s_ended.clear();
            s_keysEnded.clear();
        }

        // Runs after every key made in the test has gone out of scope.
        void TearDown() override
        {
            EXPECT_EQ( TestHolder::s_holders, 0u );
            EXPECT_TRUE( TestHolder::s_copies.empty() );
            EXPECT_EQ( TestHolder::s_badFrees, 0u );
        }
    };
}

TEST_F( KeyedVectorTest, InsertingAKeyTwiceKeepsTheFirstValue )
{
    tessel::keyed_vector<const_string, int> byName;
    EXPECT_TRUE( byName.insert( TestHolder::make( "pngImage" ), 1 ) );
    // A second insert of an equal key returns false and leaves the stored value at 1.
    EXPECT_FALSE( byName.insert( TestHolder::make( "pngImage" ), 2 ) );
    EXPECT_EQ( byName.size(), 1u );
    ASSERT_NE( byName.find( TestHolder::make( "pngImage" ) ), nullptr );
    EXPECT_EQ( *byName.find( TestHolder::make( "pngImage" ) ), 1 );

    tessel::keyed_vector<Tavik::WString, int> byAccount;
    EXPECT_TRUE( byAccount.insert( u"Player_1", 1 ) );
    EXPECT_FALSE( byAccount.insert( u"Player_1", 2 ) );
    EXPECT_EQ( *byAccount.find( u"Player_1" ), 1 );

    tessel::keyed_vector<std::uint32_t, int> byHandle;
    EXPECT_TRUE( byHandle.insert( 1, 10 ) );
    EXPECT_FALSE( byHandle.insert( 1, 20 ) );
    EXPECT_EQ( *byHandle.find( 1 ), 10 );
}

TEST_F( KeyedVectorTest, TheRefusedValueIsNotKept )
{
    Record first{1};
    Record second{2};
    tessel::keyed_vector<std::uint32_t, RecordRef> buffers;
    buffers.insert( 7, RecordRef( &first ) );
    // Refused: the temporary RecordRef was its only holder, so second drops back to 0 and first is
    // the one found.
    buffers.insert( 7, RecordRef( &second ) );

    EXPECT_EQ( first.count, 1u );
    EXPECT_EQ( second.count, 0u );
    EXPECT_EQ( buffers.find( 7 )->get(), &first );
}

TEST_F( KeyedVectorTest, AnAbsentKeyBetweenPresentKeysIsNotFound )
{
    tessel::keyed_vector<std::uint32_t, int> byHandle;
    byHandle.insert( 1, 10 );
    byHandle.insert( 3, 30 );
    EXPECT_EQ( byHandle.find( 2 ), nullptr );
    EXPECT_EQ( byHandle.find( 0 ), nullptr );
    EXPECT_EQ( byHandle.find( 4 ), nullptr );
    // erase of an absent key reports false.
    EXPECT_FALSE( byHandle.erase( 2 ) );

    // Const strings sort by hash: take three names in hash order and leave out the middle one.
    tessel::keyed_vector<const_string, int> byName;
    const_string node = TestHolder::make( "Node" );
    const_string sprite = TestHolder::make( "Sprite" );
    const_string layer = TestHolder::make( "Layer" );
    ASSERT_TRUE( node < sprite );
    ASSERT_TRUE( sprite < layer );
    byName.insert( node, 1 );
    byName.insert( layer, 3 );
    EXPECT_EQ( byName.find( sprite ), nullptr );
    // A prefix of a stored name is a different key.
    EXPECT_EQ( byName.find( TestHolder::make( "Nod" ) ), nullptr );
    EXPECT_EQ( *byName.find( layer ), 3 );
    // A default const_string is not found.
    EXPECT_EQ( byName.find( const_string() ), nullptr );

    tessel::keyed_vector<Tavik::WString, int> byAccount;
    byAccount.insert( u"a", 1 );
    byAccount.insert( u"b", 2 );
    // u"ab" sorts between u"a" and u"b" but is absent.
    EXPECT_EQ( byAccount.find( u"ab" ), nullptr );
    EXPECT_EQ( byAccount.find( u"" ), nullptr );
}

TEST_F( KeyedVectorTest, ErasedIndicesAreReusedLastFreedFirst )
{
    tessel::keyed_vector<std::uint32_t, int> byHandle;
    for( std::uint32_t handle = 1; handle != 5; ++handle )
    {
        // Handles 1..4 fill four slots in insertion order.
        byHandle.insert( handle, int( handle ) * 10 );
    }

    int * slot2 = byHandle.find( 2 );
    int * slot3 = byHandle.find( 3 );
    int * slot4 = byHandle.find( 4 );
    // 2 is freed, then 3, so 3 is the most recently freed slot.
    EXPECT_TRUE( byHandle.erase( 2 ) );
    EXPECT_TRUE( byHandle.erase( 3 ) );
    EXPECT_EQ( byHandle.find( 2 ), nullptr );

    // Values do not move when other keys come and go.
    EXPECT_EQ( byHandle.find( 4 ), slot4 );

    byHandle.insert( 9, 90 );
    byHandle.insert( 8, 80 );
    // The next insert takes 3's slot and the one after takes 2's, whatever their keys.
    EXPECT_EQ( byHandle.find( 9 ), slot3 );
    EXPECT_EQ( byHandle.find( 8 ), slot2 );
    EXPECT_EQ( *byHandle.find( 9 ), 90 );
    EXPECT_EQ( *byHandle.find( 8 ), 80 );
    EXPECT_EQ( byHandle.size(), 4u );
}

TEST_F( KeyedVectorTest, EraseReleasesTheValueAtOnce )
{
    Record codec{5};
    tessel::keyed_vector<const_string, RecordRef> codecs;
    codecs.insert( TestHolder::make( "oggSound" ), RecordRef( &codec ) );
    EXPECT_EQ( codec.count, 1u );

    EXPECT_FALSE( codecs.erase( TestHolder::make( "wavSound" ) ) );
    // Erasing the only holder takes codec's count to 0 within the erase call itself.
    EXPECT_TRUE( codecs.erase( TestHolder::make( "oggSound" ) ) );
    EXPECT_EQ( codec.count, 0u );
    EXPECT_EQ( s_ended, std::vector<int>{5} );
    EXPECT_EQ( codecs.size(), 0u );
    EXPECT_EQ( TestHolder::s_holders, 0u );
}

TEST_F( KeyedVectorTest, LookupWithAnEqualKeyMergesItsHolder )
{
    tessel::keyed_vector<const_string, int> byName;
    const_string key = TestHolder::make( "ResourceImageDefault" );
    byName.insert( key, 1 );

    const_string probe = TestHolder::make( "ResourceImageDefault" );
    // Two separately made equal strings start with different holder owners; after find, the probe
    // shares the stored key's owner.
    ASSERT_NE( probe.holder()->owner(), key.holder()->owner() );
    ASSERT_NE( byName.find( probe ), nullptr );
    EXPECT_EQ( probe.holder()->owner(), key.holder()->owner() );
    EXPECT_STREQ( probe.c_str(), "ResourceImageDefault" );
}

TEST_F( KeyedVectorTest, WideKeysOrderByUnitThenLength )
{
    tessel::keyed_vector<Tavik::WString, int> byAccount;
    const char16_t * const keys[] = {u"b", u"ab", u"a", u"\u00e9", u"", u"a\uffff"};
    for( int i = 0; i != 6; ++i )
    {
        byAccount.insert( keys[i], i );
    }

    std::vector<Tavik::WString> order;
    byAccount.foreach( [&order]( const Tavik::WString & _key, int ) { order.push_back( _key ); } );

    // Compared unit by unit, with a prefix first: u"ab" comes before a followed by U+FFFF because
    // b is the lower unit, and U+00E9 comes after b.
    std::vector<Tavik::WString> expected = {u"", u"a", u"ab", u"a\uffff", u"b", u"\u00e9"};
    EXPECT_EQ( order, expected );
}

TEST_F( KeyedVectorTest, DestructionReleasesValuesInIndexOrderThenKeys )
{
    Record records[3] = {{0}, {1}, {2}};
    {
        tessel::keyed_vector<const_string, RecordRef> registry;
        registry.insert( TestHolder::make( "Sprite" ), RecordRef( &records[0] ) );
        registry.insert( TestHolder::make( "Node" ), RecordRef( &records[1] ) );
        registry.insert( TestHolder::make( "Layer" ), RecordRef( &records[2] ) );
        // Node's slot is freed and Arrow reuses it, so in index order the slots hold Sprite, Arrow
        // and Layer with records 0, 1, 2.
        registry.erase( TestHolder::make( "Node" ) );
        registry.insert( TestHolder::make( "Arrow" ), RecordRef( &records[1] ) );
        // Drops the bookings from setup and from the temporary lookup keys, so only the
        // destruction is logged.
        s_ended.clear();
        s_keysEnded.clear();
        TestHolder::s_destroyed.clear();
    }

    // Values end in index order, not key order, and no key holder had ended before any of them;
    // the three stored keys end afterwards.
    EXPECT_EQ( s_ended, (std::vector<int>{0, 1, 2}) );
    EXPECT_EQ( s_keysEnded, (std::vector<std::size_t>{0, 0, 0}) );
    EXPECT_EQ( TestHolder::s_destroyed.size(), 3u );
}

namespace
{
    // A registry entry that looks at its own slot while it ends.
    class Codec
        : public tessel::intrusive_ptr_base<Codec>
    {
    public:
        typedef tessel::keyed_vector<std::uint32_t, tessel::intrusive_ptr<Codec>> TMapCodecs;

        Codec( TMapCodecs & _registry, std::uint32_t _key )
            : m_registry( _registry )
            , m_key( _key )
        {
        }

        virtual ~Codec()
        {
            // Runs while the map is releasing this codec, so it sees what the map holds at that
            // moment.
            tessel::intrusive_ptr<Codec> * slot = m_registry.find( m_key );
            slotEmptyAtEnd = slot != nullptr && *slot == nullptr;
        }

        static bool slotEmptyAtEnd;

    private:
        TMapCodecs & m_registry;
        std::uint32_t m_key;
    };

    bool Codec::slotEmptyAtEnd = false;
}

TEST_F( KeyedVectorTest, AnErasedPointerIsReleasedAfterItsSlotReadsNone )
{
    Codec::TMapCodecs codecs;
    codecs.insert( 3, tessel::intrusive_ptr<Codec>( new Codec( codecs, 3 ) ) );
    // The map is the only holder, so erase takes the count to zero.
    ASSERT_EQ( (*codecs.find( 3 ))->getReference(), 1u );

    Codec::slotEmptyAtEnd = false;
    EXPECT_TRUE( codecs.erase( 3 ) );
    // The slot was still found but already read null when the codec ended.
    EXPECT_TRUE( Codec::slotEmptyAtEnd );
    EXPECT_EQ( codecs.find( 3 ), nullptr );
}

TEST_F( KeyedVectorTest, ClearReleasesEveryValueAfterTheKeysAreGone )
{
    Codec::TMapCodecs codecs;
    codecs.insert( 3, tessel::intrusive_ptr<Codec>( new Codec( codecs, 3 ) ) );
    codecs.insert( 1, tessel::intrusive_ptr<Codec>( new Codec( codecs, 1 ) ) );
    // Key 2 then lands in the slot freed by key 1.
    codecs.erase( 1 );
    codecs.insert( 2, tessel::intrusive_ptr<Codec>( new Codec( codecs, 2 ) ) );

    // A value that looks itself up while it ends finds nothing, and reads no freed slot.
    Codec::slotEmptyAtEnd = true;
    // slotEmptyAtEnd started true, so it can end false only by being written from a codec's
    // destructor during clear.
    codecs.clear();
    EXPECT_FALSE( Codec::slotEmptyAtEnd );
    EXPECT_EQ( codecs.size(), 0u );

    const Codec::TMapCodecs & constCodecs = codecs;
    // The const overload of find also misses after clear.
    EXPECT_EQ( constCodecs.find( 3 ), nullptr );

    // Indices start over.
    codecs.insert( 7, tessel::intrusive_ptr<Codec>( new Codec( codecs, 7 ) ) );
    ASSERT_NE( constCodecs.find( 7 ), nullptr );
    // Only the map holds the new codec.
    EXPECT_EQ( (*constCodecs.find( 7 ))->getReference(), 1u );
}
