/*
 * Tests small value types: the colour's packed and float forms, resolution, viewport and rect
 * arithmetic, and texture memory size by pixel format. The colour keeps a float per channel
 * alongside a packed ARGB value. The tests show when identity follows from the packed form and how
 * floats are truncated into bytes.
 */
#include "Foundation/ColourValue.h"
#include "Foundation/Rect.h"
#include "Foundation/Resolution.h"
#include "Foundation/Viewport.h"
#include "Foundation/TextureHelper.h"

#include <gtest/gtest.h>

using Tavik::ColourValue;

TEST( ColourValue, DefaultAndPackedWhiteAreIdentity )
{
    ColourValue white;
    EXPECT_TRUE( white.isIdentity() );
    EXPECT_EQ( white.getAsARGB(), 0xFFFFFFFFu );
    EXPECT_EQ( white.getA(), 1.f );

    ColourValue packed( 0xFFFFFFFFu );
    EXPECT_TRUE( packed.isIdentity() );
    EXPECT_EQ( packed.getR(), 1.f );
}

TEST( ColourValue, PackedValueIsSplitIntoScaledChannels )
{
    // Each byte is divided by 255: alpha 0x80 becomes 128 / 255 = 0.50196 and red 0xFF becomes 1.
    ColourValue c( 0x80FF0000u );
    EXPECT_FALSE( c.isIdentity() );
    EXPECT_NEAR( c.getA(), 0.50196f, 1e-5f );
    EXPECT_EQ( c.getR(), 1.f );
    EXPECT_EQ( c.getG(), 0.f );
    EXPECT_EQ( c.getB(), 0.f );
    EXPECT_EQ( c.getAsARGB(), 0x80FF0000u );
}

TEST( ColourValue, EveryByteSurvivesUnpackingAndRepacking )
{
    for( uint32_t byte = 0; byte != 256; ++byte )
    {
        // Alpha runs through each byte while red, green and blue take 255 minus it, so every value
        // of every channel is packed back from its float.
        ColourValue c( 0x01000000u * byte + 0x00010101u * (255 - byte) );
        c.setA( c.getA() ); // forces a repack from the floats
        EXPECT_EQ( c.getAsARGB(), 0x01000000u * byte + 0x00010101u * (255 - byte) ) << byte;
    }
}

TEST( ColourValue, FloatsBecomeIdentityOnlyOnceThePackedValueIsAsked )
{
    ColourValue c( 1.f, 1.f, 1.f, 1.f );
    // Float construction does not mark identity; packing does. Any setter clears identity again,
    // even with an unchanged value.
    EXPECT_FALSE( c.isIdentity() );
    EXPECT_EQ( c.getAsARGB(), 0xFFFFFFFFu );
    EXPECT_TRUE( c.isIdentity() );

    c.setG( 1.f );
    EXPECT_FALSE( c.isIdentity() );
}

TEST( ColourValue, PackingTruncatesAndWrapsWithoutClamping )
{
    struct Case
    {
        float value;
        uint32_t byte;
    };

    // Each channel is multiplied by 255, truncated toward zero, and reduced to its low 8 bits. So
    // 1.5 gives 382.5, then 382, and 382 - 256 = 126; -0.5 gives -127, whose low byte is 0x81.
    const Case cases[] = {
        {0.5f, 127},     // 127.5 truncated
        {1.f, 255},
        {0.f, 0},
        {1.5f, 126},     // 382 wraps in the low 8 bits
        {-0.5f, 0x81},   // -127 truncated toward zero, then its low byte
        {1e20f, 0},      // beyond any integer: no undefined conversion
    };

    for( const Case & c : cases )
    {
        // The first float is alpha, so shifting the packed value right by 24 isolates it.
        ColourValue colour( c.value, 0.f, 0.f, 0.f );
        EXPECT_EQ( colour.getAsARGB() >> 24, c.byte ) << c.value;
    }
}

TEST( ColourValue, MultiplyingByWhiteIsSkippedOtherwisePairwise )
{
    ColourValue c( 0.5f, 0.25f, 1.f, 0.f );
    // Multiplying by default white leaves c as it was.
    c *= ColourValue();
    EXPECT_EQ( c.getA(), 0.5f );

    ColourValue half( 0.5f, 0.5f, 0.5f, 0.5f );
    ColourValue white;
    white *= half;
    EXPECT_FALSE( white.isIdentity() );
    EXPECT_EQ( white.getR(), 0.5f );
    // Each channel is 0.5 * 255 = 127.5, which truncates to 0x7F.
    EXPECT_EQ( white.getAsARGB(), 0x7F7F7F7Fu );

    ColourValue product = c * half;
    // Channels multiply pairwise, so red is 0.25 * 0.5. The binary operator leaves c unchanged.
    EXPECT_EQ( product.getR(), 0.125f );
    EXPECT_EQ( c.getR(), 0.25f );
}

TEST( Resolution, SizeScaleAndAspect )
{
    Tavik::Resolution r( 1024, 768 );
    EXPECT_FLOAT_EQ( r.getAspectRatio(), 1.3333334f );

    mt::vec2f size;
    r.calcSize( size );
    EXPECT_EQ( size, mt::vec2f( 1024.f, 768.f ) );

    mt::vec2f scale;
    // The scale divides this resolution by the argument's: 1024 / 512 = 2 and 768 / 384 = 2.
    r.calcScale( Tavik::Resolution( 512, 384 ), scale );
    EXPECT_EQ( scale, mt::vec2f( 2.f, 2.f ) );

    EXPECT_TRUE( r == Tavik::Resolution( 1024, 768 ) );
    EXPECT_FALSE( r == Tavik::Resolution( 1024, 769 ) );
    EXPECT_TRUE( Tavik::Resolution() == Tavik::Resolution( 0, 0 ) );
}

TEST( Viewport, SizeCentreTranslateScaleEmpty )
{
    Tavik::Viewport v( 10.f, 20.f, 110.f, 70.f );
    EXPECT_EQ( v.getWidth(), 100.f );
    EXPECT_EQ( v.getHeight(), 50.f );

    mt::vec2f centre;
    v.getCenter( centre );
    EXPECT_EQ( centre, mt::vec2f( 60.f, 45.f ) );

    Tavik::Viewport moved( v );
    // translate subtracts the vector: (10,20) - (10,20) = (0,0).
    moved.translate( mt::vec2f( 10.f, 20.f ) );
    EXPECT_EQ( moved.begin, mt::vec2f( 0.f, 0.f ) );
    EXPECT_EQ( moved.end, mt::vec2f( 100.f, 50.f ) );

    Tavik::Viewport scaled( v );
    // Only the begin position is multiplied, giving (10*2, 20*3); width and height stay the same.
    scaled.scale( mt::vec2f( 2.f, 3.f ) );
    EXPECT_EQ( scaled.begin, mt::vec2f( 20.f, 60.f ) );
    EXPECT_EQ( scaled.getWidth(), 100.f );
    EXPECT_EQ( scaled.getHeight(), 50.f );

    EXPECT_FALSE( v.empty() );
    EXPECT_TRUE( Tavik::Viewport().empty() );
    // Zero height, or an end before the begin, counts as empty.
    EXPECT_TRUE( Tavik::Viewport( 0.f, 0.f, 10.f, 0.f ).empty() );
    EXPECT_TRUE( Tavik::Viewport( 5.f, 0.f, 1.f, 10.f ).empty() );
}

TEST( Rect, ConstructorOrderDiffersFromStorage )
{
    // Arguments come as left, top, right, bottom, but top is the first stored field.
    Tavik::Rect r( 1, 2, 3, 4 );
    EXPECT_EQ( r.top, 2u );
    EXPECT_EQ( r.bottom, 4u );
    EXPECT_EQ( r.left, 1u );
    EXPECT_EQ( r.right, 3u );
    EXPECT_EQ( &r.top, reinterpret_cast<uint32_t *>(&r) );
}

TEST( TextureHelper, MemorySizeByFormat )
{
    struct Case
    {
        uint32_t width, height, channels, depth, format, bytes;
    };

    // Some formats round each side up to a power of two before multiplying by channels and depth,
    // so 100 x 60 becomes 128 x 64. Others count whole blocks, so 5 x 5 pixels give 2 x 2 blocks
    // of 8 bytes. Formats without a known layout give 0.
    const Case cases[] = {
        {100, 60, 4, 1, 12, 4 * 128 * 64},
        {5, 5, 0, 1, 17, 8 * 2 * 2},
        {4, 4, 0, 1, 40, 8 * 2 * 2},
        {100, 60, 3, 2, 0, 100 * 60 * 3 * 2},   // no format: sizes as given
        {100, 60, 1, 1, 1, 128 * 64},
        {100, 60, 1, 3, 3, 128 * 64 * 3},
        {64, 64, 3, 1, 10, 3 * 64 * 64},
        {64, 64, 3, 1, 11, 3 * 64 * 64},
        {64, 64, 4, 1, 26, 4 * 64 * 64},
        {256, 128, 0, 1, 21, 16 * 64 * 32},
        {2, 1, 0, 1, 18, 16},                    // blocks round up
        {256, 256, 0, 2, 38, 8 * 64 * 64 * 2},
        {256, 256, 0, 5, 39, 8 * 64 * 64},       // depth is not used
        {0, 0, 4, 1, 12, 0},
        {64, 64, 4, 1, 2, 0},                    // unknown layouts
        {64, 64, 4, 1, 35, 0},
    };

    for( const Case & c : cases )
    {
        EXPECT_EQ( Tavik::Helper::getTextureMemorySize( c.width, c.height, c.channels, c.depth, static_cast<Tavik::PixelFormat>( c.format ) ), c.bytes )
            << c.width << "x" << c.height << " format " << c.format;
    }
}
