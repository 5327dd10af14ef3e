/*
 * Checks the stringize service, which turns character ranges into const_string values backed by
 * pooled holders. A fixture creates a fresh service before each test and destroys it afterwards,
 * and make() stringizes copied, non-external text and expects the call to succeed. Helpers use
 * dynamic_cast to reach a holder's pool, read its live-object count, and find which fixed-size
 * buffer holds the text. The tests cover how a buffer size is chosen, long texts getting their own
 * allocator block, equal holders merging on comparison, restringizing into existing variables,
 * empty, external and local text, strings outliving the service, and the provider helper.
 */
#include "Support/TestServices.h"

#include "Foundation/Factory/Factory.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/ConstStringHolderStringExternal.h"
#include "Kernel/Stringize/ConstStringHolderStringSTL.h"
#include "Kernel/Stringize/ConstStringHolderStringSize.h"
#include "Kernel/Stringize/StringSizeBuffer.h"
#include "Kernel/Stringize/StringizeHelper.h"
#include "Kernel/Stringize/StringizeService.h"
#include "Foundation/tessel/allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace
{
    using namespace Tavik;
    using tessel::const_string;

    // Passed as a length, this all-ones value asks the service to measure the text up to its
    // terminating NUL, as the "abc" case shows with size 3.
    const std::size_t s_untilNul = static_cast<std::size_t>(-1);

    // Cross-casts the holder to Factorable so the factory that made it can be reached; the const
    // is cast away because that path goes through a non-const Factorable.
    Factorable * s_factorable( const tessel::const_string_holder * _holder )
    {
        return dynamic_cast<Factorable *>(const_cast<tessel::const_string_holder *>(_holder));
    }

    // Live objects of the pool that made this holder.
    std::uint32_t s_poolCount( const tessel::const_string_holder * _holder )
    {
        return s_factorable( _holder )->getFactory()->countObject();
    }

    // Tries each StringSizeBuffer template size in turn. A result of 0 means the holder is not a
    // ConstStringHolderStringSize, has no buffer, or uses none of these sizes, and tests use that
    // to tell small pooled holders from the others.
    std::uint32_t s_bufferCapacity( const tessel::const_string_holder * _holder )
    {
        const ConstStringHolderStringSize * holder = dynamic_cast<const ConstStringHolderStringSize *>(_holder);
        if( holder == nullptr || holder->getBuffer() == nullptr )
        {
            return 0;
        }

        Factorable * buffer = holder->getBuffer();
        if( dynamic_cast<StringSizeBuffer<16> *>(buffer) != nullptr ) return 16;
        if( dynamic_cast<StringSizeBuffer<32> *>(buffer) != nullptr ) return 32;
        if( dynamic_cast<StringSizeBuffer<64> *>(buffer) != nullptr ) return 64;
        if( dynamic_cast<StringSizeBuffer<128> *>(buffer) != nullptr ) return 128;
        if( dynamic_cast<StringSizeBuffer<256> *>(buffer) != nullptr ) return 256;

        return 0;
    }

    class StringizeServiceTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Asserting here stops the test before any test body can use a null service.
            ASSERT_TRUE( serviceCreateStringizeService( &service ) );
        }

        void TearDown() override
        {
            serviceDestroyStringizeService( service );
        }

        // A failed stringize is recorded as a test failure, but the default-constructed cstr is
        // still returned, so the caller keeps running.
        const_string make( const char * _text, std::size_t _length = s_untilNul )
        {
            const_string cstr;
            EXPECT_TRUE( service->stringize( _text, _length, false, cstr ) );

            return cstr;
        }

        StringizeServiceInterface * service = nullptr;
    };
}

TEST_F( StringizeServiceTest, ShortTextsGoToTheSmallestBufferThatHoldsThem )
{
    // Each length pairs with the capacity at the same index. A buffer of N holds at most N-1 bytes
    // plus the NUL, so 15 fits 16 but 16 needs 32, and 255 is the longest text that fits 256.
    const std::size_t lengths[] = {1, 15, 16, 31, 32, 63, 64, 127, 128, 255};
    const std::uint32_t capacities[] = {16, 16, 32, 32, 64, 64, 128, 128, 256, 256};

    for( std::size_t i = 0; i != 10; ++i )
    {
        std::string text( lengths[i], 'n' );
        const_string cstr = this->make( text.c_str(), text.size() );

        EXPECT_EQ( s_bufferCapacity( cstr.holder() ), capacities[i] ) << lengths[i];
        EXPECT_EQ( cstr.size(), lengths[i] );
        EXPECT_EQ( cstr.c_str(), text );
        // Different pointers show the service copied the text rather than referencing the
        // caller's.
        EXPECT_NE( cstr.c_str(), text.c_str() );
        EXPECT_EQ( cstr.hash(), tessel::const_string_holder::make_hash( text.c_str(), text.size() ) );
        EXPECT_TRUE( cstr.holder()->combinable() );
    }

    // Up to the NUL, and only the length's bytes of a longer text.
    const_string abc = this->make( "abc" );
    EXPECT_EQ( s_bufferCapacity( abc.holder() ), 16u );
    EXPECT_EQ( abc.size(), 3u );
    EXPECT_STREQ( abc.c_str(), "abc" );

    const_string part = this->make( "Sprite", 3 );
    EXPECT_STREQ( part.c_str(), "Spr" );
}

TEST_F( StringizeServiceTest, LongTextsTakeTheirOwnBlock )
{
    // 256 is one past the largest small-buffer text, so both lengths go to
    // ConstStringHolderStringSTL.
    for( std::size_t length : {std::size_t( 256 ), std::size_t( 5000 )} )
    {
        std::string text( length, 'L' );
        const_string cstr = this->make( text.c_str() );

        const ConstStringHolderStringSTL * holder = dynamic_cast<const ConstStringHolderStringSTL *>(cstr.holder());
        ASSERT_NE( holder, nullptr );
        EXPECT_EQ( holder->getCopy(), cstr.c_str() );
        // The copy sits in the allocator class chosen for length + 1 bytes, the text plus its NUL,
        // so it is a block of its own.
        EXPECT_EQ( tessel::allocator_block_class( holder->getCopy() ), tessel::allocator_class_of( length + 1 ) );
        EXPECT_EQ( cstr.c_str(), text );
        EXPECT_EQ( cstr.size(), length );
    }
}

// Stringizing does not look up text it already holds: two calls give two holders, and only
// comparing them makes them share one owner.
TEST_F( StringizeServiceTest, SameTextTwiceMakesTwoHoldersThatMergeWhenCompared )
{
    const_string a = this->make( "Node" );
    const_string b = this->make( "Node" );
    const tessel::const_string_holder * ha = a.holder();
    ASSERT_NE( ha, b.holder() );

    Factory * buffers = dynamic_cast<const ConstStringHolderStringSize *>(ha)->getBuffer()->getFactory();
    // The buffer count is taken before the comparison so the test can show the merge frees no
    // buffer.
    std::uint32_t bufferCount = buffers->countObject();

    EXPECT_TRUE( a == b );
    EXPECT_EQ( a.holder()->owner(), b.holder()->owner() );

    // The moved holder keeps its buffer while it lives, since another thread may be reading
    // it; the buffer goes back to its pool with the holder.
    EXPECT_EQ( buffers->countObject(), bufferCount );
    EXPECT_STREQ( a.c_str(), "Node" );

    // Dropping a ends the moved holder, and only then does its buffer return, leaving one fewer
    // than before.
    a = const_string();
    EXPECT_EQ( buffers->countObject(), bufferCount - 1 );
}

TEST_F( StringizeServiceTest, RestringizingIntoASharedVariableGivesTheNewHolderBack )
{
    const_string x = this->make( "Sprite" );
    // other keeps hx referenced, so restringizing x takes the shared-variable path.
    const_string other = x;
    const tessel::const_string_holder * hx = x.holder();
    Factory * buffers = dynamic_cast<const ConstStringHolderStringSize *>(hx)->getBuffer()->getFactory();
    std::uint32_t holderCount = s_poolCount( hx );
    std::uint32_t bufferCount = buffers->countObject();

    EXPECT_TRUE( service->stringize( "Sprite", s_untilNul, false, x ) );

    // x still holds hx, which is still its own owner, and neither pool grows, so whatever holder
    // the call made has already been released.
    EXPECT_EQ( x.holder(), hx );
    EXPECT_EQ( hx->owner(), hx );
    EXPECT_EQ( s_poolCount( hx ), holderCount );
    EXPECT_EQ( buffers->countObject(), bufferCount );
}

TEST_F( StringizeServiceTest, RestringizingIntoTheOnlyReferenceKeepsTheNewHolderAsOwner )
{
    const_string x = this->make( "Sprite" );
    const tessel::const_string_holder * hx = x.holder();
    Factory * buffers = dynamic_cast<const ConstStringHolderStringSize *>(hx)->getBuffer()->getFactory();
    std::uint32_t holderCount = s_poolCount( hx );
    std::uint32_t bufferCount = buffers->countObject();

    EXPECT_TRUE( service->stringize( "Sprite", s_untilNul, false, x ) );

    EXPECT_EQ( x.holder(), hx );
    // With no other reference, the holder made by the call becomes hx's owner, so one extra holder
    // and one extra buffer stay live.
    EXPECT_NE( hx->owner(), hx );
    EXPECT_STREQ( x.c_str(), "Sprite" );
    EXPECT_EQ( s_poolCount( hx ), holderCount + 1 );

    // Each holder keeps its buffer until it ends; the last release ends both.
    EXPECT_EQ( buffers->countObject(), bufferCount + 1 );
    x = const_string();
    // Releasing x ends hx and its owner together, so both buffers go: one below the starting
    // count, which already included hx's buffer.
    EXPECT_EQ( buffers->countObject(), bufferCount - 1 );
}

TEST_F( StringizeServiceTest, EmptyTextIntoTheEmptyStringVanishes )
{
    // probe exists only to reach the holder pool so it can be counted.
    const_string probe = this->make( "x" );
    std::uint32_t holderCount = s_poolCount( probe.holder() );

    const_string empty;
    EXPECT_TRUE( service->stringize( "", s_untilNul, false, empty ) );
    // Empty text yields the owner of none()'s holder and creates no pooled holder.
    EXPECT_EQ( empty.holder(), const_string::none().holder()->owner() );
    EXPECT_EQ( s_poolCount( probe.holder() ), holderCount );
    EXPECT_STREQ( empty.c_str(), "" );
}

TEST_F( StringizeServiceTest, ExternalTextIsReferencedAndNeverMerged )
{
    // An external holder keeps the caller's pointer, so the text must outlive it; static storage
    // ensures that here.
    static const char s_text[] = "Window";

    const_string external;
    EXPECT_TRUE( service->stringize( s_text, s_untilNul, true, external ) );
    const ConstStringHolderStringExternal * holder = dynamic_cast<const ConstStringHolderStringExternal *>(external.holder());
    ASSERT_NE( holder, nullptr );
    EXPECT_EQ( holder->getValue(), s_text );
    EXPECT_EQ( external.c_str(), s_text );
    EXPECT_FALSE( holder->combinable() );

    const_string copied = this->make( "Window" );
    EXPECT_TRUE( external == copied );
    EXPECT_TRUE( copied == external );
    // The strings compare equal both ways, yet the owners stay distinct because the external
    // holder is not combinable, and it still points at s_text afterwards.
    EXPECT_NE( copied.holder()->owner(), external.holder()->owner() );
    EXPECT_EQ( external.c_str(), s_text );
    EXPECT_NE( s_bufferCapacity( copied.holder() ), 0u );
}

TEST_F( StringizeServiceTest, LocalKeysPointIntoTheCallersText )
{
    char text[] = "Sprite";
    const_string made = this->make( "Sprite" );
    const_string prefix = this->make( "Spr" );
    std::uint32_t holderCount = s_poolCount( made.holder() );

    // A caller-owned holder on the stack. stringizeLocal binds the key to it and points into text
    // without copying it or touching the pool.
    tessel::const_string_holder_local holder;
    {
        const_string key;
        service->stringizeLocal( text, 6, key, holder );
        EXPECT_EQ( key.holder(), &holder );
        EXPECT_EQ( key.c_str(), text );
        EXPECT_TRUE( key == made );
        EXPECT_NE( made.holder()->owner(), &holder );
        EXPECT_EQ( s_poolCount( made.holder() ), holderCount );

        // A shorter length names the first bytes only: the key is the name of that length, and
        // never the whole text, which would give it a text longer than its size.
        service->stringizeLocal( text, 3, key, holder );
        EXPECT_EQ( key.hash(), prefix.hash() );
        EXPECT_TRUE( key == prefix );
        EXPECT_EQ( key.size(), 3u );
        EXPECT_FALSE( key == made );
    }
    // Once key's scope ends, nothing references the local holder, and it must not be destroyed
    // while any key still uses it.
    EXPECT_EQ( holder.count(), 0u );
}

TEST_F( StringizeServiceTest, ConstStringsOutliveTheService )
{
    const_string name = this->make( "Camera2D" );
    const_string longName = this->make( std::string( 300, 'c' ).c_str() );

    // The fixture's TearDown later destroys this second service.
    serviceDestroyStringizeService( service );
    ASSERT_TRUE( serviceCreateStringizeService( &service ) );

    const_string again = this->make( "Camera2D" );
    // Strings made by the destroyed service still compare equal to text from the new one, and can
    // still be copied and read.
    EXPECT_TRUE( name == again );
    EXPECT_EQ( longName.size(), 300u );
    const_string copy = name;
    EXPECT_STREQ( copy.c_str(), "Camera2D" );
}

TEST( StringizeServiceCreator, RefusesANullOutPointer )
{
    EXPECT_FALSE( serviceCreateStringizeService( nullptr ) );
    // Destroying a null service must simply return.
    serviceDestroyStringizeService( nullptr );
}

TEST( StringizeHelper, StringizesThroughTheRegisteredService )
{
    ServiceProviderInterface * provider = TestServices::get().provider();

    const_string sprite = Helper::stringizeString( provider, "Sprite", s_untilNul );
    EXPECT_STREQ( sprite.c_str(), "Sprite" );
    EXPECT_NE( s_bufferCapacity( sprite.holder() ), 0u );

    const_string part = Helper::stringizeString( provider, "Sprite", 3 );
    EXPECT_STREQ( part.c_str(), "Spr" );

    // Empty text of length 0 compares equal to a default const_string.
    EXPECT_TRUE( Helper::stringizeString( provider, "", 0 ) == const_string() );
}
