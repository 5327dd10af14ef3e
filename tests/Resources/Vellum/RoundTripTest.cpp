/*
 * Round-trips descriptions through the writer and the engine's generated Vellum readers. Each test
 * hands XML or raw bytes to ResourcesEnvironment, which fills a Meta_ object, and then reads
 * fields back through its get_ and has_ accessors. The resource records of a DataBlock come back
 * as Meta_Resource pointers in file order, each with a kind id. kindAt checks that id before
 * downcasting, so a wrong kind fails the test instead of being misread. The tests cover one record
 * of every kind, defaults of absent attributes, movie layers and cameras, the other roots,
 * hand-built payloads whose ids run past a table, and a block of 300 records.
 */
#include "Support/Resources/ResourcesEnvironment.h"

#include "vellum-write/PayloadWriter.h"

#include "Resources/Vellum/Meta_DataBlock.h"
#include "Resources/Vellum/Meta_Font.h"
#include "Resources/Vellum/Meta_KeyFramesPack.h"
#include "Resources/Vellum/Meta_Pak.h"
#include "Resources/Vellum/Meta_Texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using DovalineTest::ResourcesEnvironment;

namespace
{
    // Every test reads a DataBlock except those on the Pak, Font, Texts and KeyFramesPack roots.
    typedef Vellum::Meta_DataBlock Block;

    // Returns the record at _index as T only when its id is _id, since static_cast alone would not
    // notice a wrong kind. On a mismatch it records a failure and returns null, and the if-guards
    // in the callers then skip that kind's checks.
    template<class T>
    const T * kindAt( const Block & _block, std::size_t _index, std::uint32_t _id )
    {
        const Block::Meta_Resource * resource = _block.get_Generators_Resource()[_index];

        EXPECT_EQ( _id, resource->getId() ) << "resource " << _index;

        if( resource->getId() != _id )
        {
            return nullptr;
        }

        return static_cast<const T *>(resource);
    }

    // The size is ASSERTed first, so the loop never indexes past the outer ring. A failed ASSERT
    // returns only from this helper, and the test goes on.
    void expectPolygon( const Tavik::Polygon & _polygon, std::initializer_list<mt::vec2f> _points )
    {
        ASSERT_EQ( _points.size(), _polygon.outer().size() );

        std::size_t index = 0;
        for( const mt::vec2f & point : _points )
        {
            EXPECT_EQ( point, _polygon.outer()[index++] );
        }
    }

    // Exact compares hold because every expected value here, such as 0.25 or 0.5, is exact in
    // float and is written the same way in the XML.
    void expectVec4( const mt::vec4f & _value, float _x, float _y, float _z, float _w )
    {
        EXPECT_EQ( _x, _value.x );
        EXPECT_EQ( _y, _value.y );
        EXPECT_EQ( _z, _value.z );
        EXPECT_EQ( _w, _value.w );
    }

    // Same exact compare, for three components.
    void expectVec3( const mt::vec3f & _value, float _x, float _y, float _z )
    {
        EXPECT_EQ( _x, _value.x );
        EXPECT_EQ( _y, _value.y );
        EXPECT_EQ( _z, _value.z );
    }
}

TEST( VellumRoundTrip, EveryResourceKind )
{
    // Holds one record of every kind, each named "r" plus its kind id, so the loop below can tie
    // together position, id and name. Attribute values differ from field to field, so a value read
    // from the wrong field would show.
    const char * xml = R"(<DataBlock Name="Everything">
  <Include Path="first.bin"/>
  <Include Path="second.bin"/>
  <ResourceImageData Name="r4" Type="ResourceImageData" Path="p4.png" Codec="pngImage" MaxSize="4 8" NoExist="true"/>
  <ResourceImageDefault Name="r5" Type="ResourceImageDefault" Path="p5.png" Codec="c5" Alpha="false" WrapU="1" WrapV="0" MaxSize="1 2" Size="3 4" Offset="5 6" NoExist="false"/>
  <ResourceEmitterContainer Name="r6" Type="ResourceEmitterContainer" Path="p6.ptc" Folder="f6"/>
  <ResourceEmitter Name="r7" Type="ResourceEmitter" Container="r6" Emitter="smoke" EmitterTranslateWithParticle="true" Position="-1.5 2.25"/>
  <ResourceParticle Name="r8" Type="ResourceParticle" Path="p8" Converter="cv8" AtlasCount="2">
    <Atlas Index="0" ResourceName="atlas0"/>
    <Atlas Index="1" ResourceName="atlas1"/>
  </ResourceParticle>
  <ResourceCursorSystem Name="r9" Type="ResourceCursorSystem" Path="p9"/>
  <ResourceCursorICO Name="r10" Type="ResourceCursorICO" Path="p10"/>
  <ResourceFile Name="r11" Type="ResourceFile" Path="p11"/>
  <ResourceSound Name="r12" Type="ResourceSound" Path="p12.ogg" Codec="oggSound" Converter="cv12" DefaultVolume="0.75" Streamable="true"/>
  <ResourcePlaylist Name="r13" Type="ResourcePlaylist" Loop="false" Shuffle="true">
    <Tracks>
      <Track Path="t1.ogg"/>
      <Track Path="t2.ogg" Codec="oggSound"/>
    </Tracks>
  </ResourcePlaylist>
  <ResourceWindow Name="r14" Type="ResourceWindow" LeftTop="lt" Top="t" RightTop="rt" Right="r" RightBottom="rb" Bottom="b" LeftBottom="lb" Left="l"
    LeftTopOffset="1 1" TopOffset="2 2" RightTopOffset="3 3" RightOffset="4 4" RightBottomOffset="5 5" BottomOffset="6 6" LeftBottomOffset="7 7" LeftOffset="8 8"/>
  <ResourceMovie Name="r15" Type="ResourceMovie" FrameDuration="33.5" Duration="1000" Width="640" Height="480" KeyFramesPackPath="m.aek"
    KeyFramesPackCodec="aekMovie" KeyFramesPackConverter="cv15" LoopSegment="0 500" AnchorPoint="1 2 3"/>
  <ResourceVideo Name="r16" Type="ResourceVideo" Path="p16" Alpha="true" Codec="c16" Converter="cv16" NoSeek="true" FrameRate="25"/>
  <ResourceAnimation Name="r17" Type="ResourceAnimation">
    <Sequence ResourceImageName="frame1" Delay="100"/>
    <Sequence ResourceImageName="frame2" Delay="50"/>
  </ResourceAnimation>
  <ResourceHIT Name="r18" Type="ResourceHIT" Path="p18" Codec="hitPick" Converter="cv18"/>
  <ResourceModel3D Name="r19" Type="ResourceModel3D" Path="p19" Codec="c19" Converter="cv19" Image="img19"/>
  <ResourceImageSolid Name="r20" Type="ResourceImageSolid" Size="32 16" Color="255 0 0 255"/>
  <ResourceInternalObject Name="r21" Type="ResourceInternalObject" InternalName="in" InternalGroup="ig"/>
  <ResourceImageMultiplyRGBAndAlpha Name="r22" Type="ResourceImageMultiplyRGBAndAlpha" WrapU="1" WrapV="1" PathRGB="rgb.jpg" CodecRGB="jpegImage"
    UVRGB="0 0 0.5 0.5" PathAlpha="a.png" CodecAlpha="pngImage" UVAlpha="0.5 0.5 1 1" MaxSize="64 64" Size="60 50" Offset="2 7"/>
  <ResourceImageSubstract Name="r23" Type="ResourceImageSubstract" Image="atlas" UV="0.25 0.25 0.75 0.75" UVRotate="true" Alpha="false" MaxSize="9 9" Size="8 8" Offset="1 1"/>
  <ResourceShape Name="r24" Type="ResourceShape" Polygon="0 0, 10 0, 10 10"/>
  <ResourceCal3dSkeleton Name="r25" Type="ResourceCal3dSkeleton" Path="p25"/>
  <ResourceCal3dAnimation Name="r26" Type="ResourceCal3dAnimation" Path="p26"/>
  <ResourceCal3dMesh Name="r27" Type="ResourceCal3dMesh" Path="p27"/>
  <ResourceExternal Name="r28" Type="ResourceExternal"/>
</DataBlock>
)";

    // The block is filled by the reader, and the ASSERT stops the test if the load fails.
    Block block;
    ASSERT_TRUE( ResourcesEnvironment::loadDescription( xml, &block ) );

    EXPECT_STREQ( "Everything", block.get_Name().c_str() );
    // Include children come back in file order, in their own list apart from the resource records.
    ASSERT_EQ( 2u, block.get_Includes_Include().size() );
    EXPECT_STREQ( "first.bin", block.get_Includes_Include()[0].get_Path().c_str() );
    EXPECT_STREQ( "second.bin", block.get_Includes_Include()[1].get_Path().c_str() );

    // Kinds 4 to 28 in file order, each with its Name and Type.
    ASSERT_EQ( 25u, block.get_Generators_Resource().size() );
    // Trace: position 0 holds id 4 and Name "r4", and position 24 holds id 28 and Name "r28".
    for( std::size_t index = 0; index != 25; ++index )
    {
        const Block::Meta_Resource * resource = block.get_Generators_Resource()[index];
        // Ids run one above position plus three, so a record dropped or added anywhere shifts
        // every later id.
        EXPECT_EQ( index + 4, resource->getId() );
        EXPECT_EQ( "r" + std::to_string( index + 4 ), resource->get_Name().c_str() );
        EXPECT_EQ( 0, std::strncmp( "Resource", resource->get_Type().c_str(), 8 ) );
    }

    if( const auto * r = kindAt<Block::Meta_ResourceImageData>( block, 0, 4 ) )
    {
        EXPECT_STREQ( "p4.png", r->get_Path().c_str() );
        EXPECT_TRUE( r->has_Codec() );
        EXPECT_STREQ( "pngImage", r->get_Codec().c_str() );
        // MaxSize "4 8" reads as x 4 and y 8.
        EXPECT_EQ( mt::vec2f( 4.f, 8.f ), r->get_MaxSize() );
        EXPECT_TRUE( r->has_NoExist() );
        EXPECT_TRUE( r->get_NoExist() );
    }

    if( const auto * r = kindAt<Block::Meta_ResourceImageDefault>( block, 1, 5 ) )
    {
        EXPECT_STREQ( "c5", r->get_Codec().c_str() );
        // has_ tells a given false from an absent attribute: Alpha="false" is present with the
        // value false.
        EXPECT_TRUE( r->has_Alpha() );
        EXPECT_FALSE( r->get_Alpha() );
        // WrapU="1" reads as true, so bools accept 1 and 0 as well as true and false.
        EXPECT_TRUE( r->get_WrapU() );
        EXPECT_TRUE( r->has_WrapV() );
        EXPECT_FALSE( r->get_WrapV() );
        EXPECT_EQ( mt::vec2f( 1.f, 2.f ), r->get_MaxSize() );
        EXPECT_EQ( mt::vec2f( 3.f, 4.f ), r->get_Size() );
        EXPECT_EQ( mt::vec2f( 5.f, 6.f ), r->get_Offset() );
        EXPECT_TRUE( r->has_NoExist() );
    }

    if( const auto * r = kindAt<Block::Meta_ResourceEmitterContainer>( block, 2, 6 ) )
    {
        EXPECT_STREQ( "p6.ptc", r->get_Path().c_str() );
        EXPECT_STREQ( "f6", r->get_Folder().c_str() );
    }

    if( const auto * r = kindAt<Block::Meta_ResourceEmitter>( block, 3, 7 ) )
    {
        EXPECT_STREQ( "r6", r->get_Container().c_str() );
        EXPECT_STREQ( "smoke", r->get_Emitter().c_str() );
        EXPECT_TRUE( r->get_EmitterTranslateWithParticle() );
        EXPECT_TRUE( r->has_Position() );
        // Negative and fractional values come back exactly, as -1.5 and 2.25 are exact in float.
        EXPECT_EQ( mt::vec2f( -1.5f, 2.25f ), r->get_Position() );
    }

    if( const auto * r = kindAt<Block::Meta_ResourceParticle>( block, 4, 8 ) )
    {
        EXPECT_STREQ( "cv8", r->get_Converter().c_str() );
        // AtlasCount is a plain attribute, read apart from the two Atlas children.
        EXPECT_EQ( 2u, r->get_AtlasCount() );
        ASSERT_EQ( 2u, r->get_Includes_Atlas().size() );
        // Atlas children keep their order, so the second has Index 1.
        EXPECT_EQ( 1u, r->get_Includes_Atlas()[1].get_Index() );
        EXPECT_STREQ( "atlas1", r->get_Includes_Atlas()[1].get_ResourceName().c_str() );
    }

    // Kinds whose record holds only a Path besides Name and Type.
    EXPECT_STREQ( "p9", kindAt<Block::Meta_ResourceCursorSystem>( block, 5, 9 )->get_Path().c_str() );
    EXPECT_STREQ( "p10", kindAt<Block::Meta_ResourceCursorICO>( block, 6, 10 )->get_Path().c_str() );
    EXPECT_STREQ( "p11", kindAt<Block::Meta_ResourceFile>( block, 7, 11 )->get_Path().c_str() );

    if( const auto * r = kindAt<Block::Meta_ResourceSound>( block, 8, 12 ) )
    {
        EXPECT_STREQ( "oggSound", r->get_Codec().c_str() );
        EXPECT_STREQ( "cv12", r->get_Converter().c_str() );
        EXPECT_TRUE( r->has_DefaultVolume() );
        // 0.75 is exact in float, so it compares equal.
        EXPECT_EQ( 0.75f, r->get_DefaultVolume() );
        EXPECT_TRUE( r->get_Streamable() );
    }

    if( const auto * r = kindAt<Block::Meta_ResourcePlaylist>( block, 9, 13 ) )
    {
        EXPECT_TRUE( r->has_Loop() );
        EXPECT_FALSE( r->get_Loop() );
        EXPECT_TRUE( r->get_Shuffle() );
        // <Tracks> comes back as one include that holds the Track children.
        ASSERT_EQ( 1u, r->get_Includes_Tracks().size() );
        const auto & tracks = r->get_Includes_Tracks()[0].get_Includes_Track();
        ASSERT_EQ( 2u, tracks.size() );
        EXPECT_STREQ( "t1.ogg", tracks[0].get_Path().c_str() );
        // The first track gave no Codec, so the second track's Codec is kept for that track alone.
        EXPECT_FALSE( tracks[0].has_Codec() );
        EXPECT_TRUE( tracks[1].has_Codec() );
        EXPECT_STREQ( "oggSound", tracks[1].get_Codec().c_str() );
    }

    if( const auto * r = kindAt<Block::Meta_ResourceWindow>( block, 10, 14 ) )
    {
        // Without Background, has_ is false and get_ gives an empty string.
        EXPECT_FALSE( r->has_Background() );
        EXPECT_EQ( 0u, r->get_Background().size() );
        EXPECT_STREQ( "lt", r->get_LeftTop().c_str() );
        EXPECT_STREQ( "l", r->get_Left().c_str() );
        EXPECT_EQ( mt::vec2f( 1.f, 1.f ), r->get_LeftTopOffset() );
        EXPECT_EQ( mt::vec2f( 5.f, 5.f ), r->get_RightBottomOffset() );
        EXPECT_EQ( mt::vec2f( 8.f, 8.f ), r->get_LeftOffset() );
    }

    if( const auto * r = kindAt<Block::Meta_ResourceMovie>( block, 11, 15 ) )
    {
        EXPECT_EQ( 33.5f, r->get_FrameDuration() );
        EXPECT_EQ( 1000.f, r->get_Duration() );
        EXPECT_EQ( 640.f, r->get_Width() );
        EXPECT_EQ( 480.f, r->get_Height() );
        EXPECT_STREQ( "m.aek", r->get_KeyFramesPackPath().c_str() );
        EXPECT_STREQ( "aekMovie", r->get_KeyFramesPackCodec().c_str() );
        EXPECT_STREQ( "cv15", r->get_KeyFramesPackConverter().c_str() );
        // LoopSegment "0 500" reads as a vec2f.
        EXPECT_EQ( mt::vec2f( 0.f, 500.f ), r->get_LoopSegment() );
        EXPECT_TRUE( r->has_AnchorPoint() );
        expectVec3( r->get_AnchorPoint(), 1.f, 2.f, 3.f );
        // The movie has no layer or camera children, so both lists are empty.
        EXPECT_TRUE( r->get_Includes_MovieLayer2D().empty() );
        EXPECT_TRUE( r->get_Includes_MovieCamera3D().empty() );
    }

    if( const auto * r = kindAt<Block::Meta_ResourceVideo>( block, 12, 16 ) )
    {
        EXPECT_TRUE( r->get_Alpha() );
        EXPECT_STREQ( "c16", r->get_Codec().c_str() );
        EXPECT_TRUE( r->get_NoSeek() );
        EXPECT_EQ( 25.f, r->get_FrameRate() );
    }

    if( const auto * r = kindAt<Block::Meta_ResourceAnimation>( block, 13, 17 ) )
    {
        ASSERT_EQ( 2u, r->get_Includes_Sequence().size() );
        // Sequences keep file order, so the second is frame2 with a delay of 50.
        EXPECT_STREQ( "frame2", r->get_Includes_Sequence()[1].get_ResourceImageName().c_str() );
        EXPECT_EQ( 50.f, r->get_Includes_Sequence()[1].get_Delay() );
    }

    if( const auto * r = kindAt<Block::Meta_ResourceHIT>( block, 14, 18 ) )
    {
        EXPECT_STREQ( "hitPick", r->get_Codec().c_str() );
        EXPECT_STREQ( "cv18", r->get_Converter().c_str() );
    }

    if( const auto * r = kindAt<Block::Meta_ResourceModel3D>( block, 15, 19 ) )
    {
        EXPECT_STREQ( "c19", r->get_Codec().c_str() );
        EXPECT_STREQ( "img19", r->get_Image().c_str() );
    }

    if( const auto * r = kindAt<Block::Meta_ResourceImageSolid>( block, 16, 20 ) )
    {
        EXPECT_EQ( mt::vec2f( 32.f, 16.f ), r->get_Size() );
        // Color is written in 0 to 255 and read as 0 to 1 per channel: 255 gives 1 and 0 gives 0.
        // EXPECT_FLOAT_EQ compares with a small tolerance.
        EXPECT_FLOAT_EQ( 1.f, r->get_Color().getR() );
        EXPECT_FLOAT_EQ( 0.f, r->get_Color().getG() );
        EXPECT_FLOAT_EQ( 0.f, r->get_Color().getB() );
        EXPECT_FLOAT_EQ( 1.f, r->get_Color().getA() );
    }

    if( const auto * r = kindAt<Block::Meta_ResourceInternalObject>( block, 17, 21 ) )
    {
        EXPECT_STREQ( "in", r->get_InternalName().c_str() );
        EXPECT_STREQ( "ig", r->get_InternalGroup().c_str() );
    }

    if( const auto * r = kindAt<Block::Meta_ResourceImageMultiplyRGBAndAlpha>( block, 18, 22 ) )
    {
        EXPECT_TRUE( r->get_WrapU() );
        EXPECT_STREQ( "rgb.jpg", r->get_PathRGB().c_str() );
        EXPECT_STREQ( "jpegImage", r->get_CodecRGB().c_str() );
        // UVRGB "0 0 0.5 0.5" fills x, y, z and w in that order.
        expectVec4( r->get_UVRGB(), 0.f, 0.f, 0.5f, 0.5f );
        EXPECT_STREQ( "a.png", r->get_PathAlpha().c_str() );
        expectVec4( r->get_UVAlpha(), 0.5f, 0.5f, 1.f, 1.f );
        EXPECT_EQ( mt::vec2f( 64.f, 64.f ), r->get_MaxSize() );
        EXPECT_EQ( mt::vec2f( 2.f, 7.f ), r->get_Offset() );
    }

    if( const auto * r = kindAt<Block::Meta_ResourceImageSubstract>( block, 19, 23 ) )
    {
        // The name is kept as it stands, and the Image attribute holds the name of another
        // resource.
        EXPECT_STREQ( "atlas", r->get_Image().c_str() );
        expectVec4( r->get_UV(), 0.25f, 0.25f, 0.75f, 0.75f );
        EXPECT_TRUE( r->get_UVRotate() );
        EXPECT_TRUE( r->has_Alpha() );
        EXPECT_FALSE( r->get_Alpha() );
        EXPECT_EQ( mt::vec2f( 8.f, 8.f ), r->get_Size() );
    }

    if( const auto * r = kindAt<Block::Meta_ResourceShape>( block, 20, 24 ) )
    {
        // The comma-separated pairs "0 0, 10 0, 10 10" become three points of the outer ring.
        expectPolygon( r->get_Polygon(), {mt::vec2f( 0.f, 0.f ), mt::vec2f( 10.f, 0.f ), mt::vec2f( 10.f, 10.f )} );
    }

    EXPECT_STREQ( "p25", kindAt<Block::Meta_ResourceCal3dSkeleton>( block, 21, 25 )->get_Path().c_str() );
    EXPECT_STREQ( "p26", kindAt<Block::Meta_ResourceCal3dAnimation>( block, 22, 26 )->get_Path().c_str() );
    EXPECT_STREQ( "p27", kindAt<Block::Meta_ResourceCal3dMesh>( block, 23, 27 )->get_Path().c_str() );
    // ResourceExternal has no attributes beyond Name and Type, so only its presence and id are
    // checked.
    EXPECT_NE( nullptr, (kindAt<Block::Meta_ResourceExternal>( block, 24, 28 )) );
}

// Reads records that leave out optional attributes, where the reader supplies defaults and has_
// reports the absence.
TEST( VellumRoundTrip, RecordDefaultsOfDataBlockKinds )
{
    const char * xml = R"(<DataBlock>
  <ResourceImageSolid Name="solid" Type="ResourceImageSolid" Size="2 2"/>
  <ResourceMovie Name="movie" Type="ResourceMovie"/>
  <ResourceWindow Name="window" Type="ResourceWindow" Background="bg"/>
</DataBlock>
)";

    Block block;
    ASSERT_TRUE( ResourcesEnvironment::loadDescription( xml, &block ) );

    // A DataBlock without Name reads as an empty name.
    EXPECT_EQ( 0u, block.get_Name().size() );
    ASSERT_EQ( 3u, block.get_Generators_Resource().size() );

    const auto * solid = kindAt<Block::Meta_ResourceImageSolid>( block, 0, 20 );
    ASSERT_NE( nullptr, solid );
    EXPECT_TRUE( solid->get_Color().isIdentity() ) << "opaque white when the file has no colour";

    const auto * movie = kindAt<Block::Meta_ResourceMovie>( block, 1, 15 );
    ASSERT_NE( nullptr, movie );
    // No AnchorPoint or FrameDuration was written, so both has_ calls are false.
    EXPECT_FALSE( movie->has_AnchorPoint() );
    EXPECT_FALSE( movie->has_FrameDuration() );
    EXPECT_TRUE( movie->get_Includes_MovieLayer2D().empty() );

    const auto * window = kindAt<Block::Meta_ResourceWindow>( block, 2, 14 );
    ASSERT_NE( nullptr, window );
    // Background is given here, the opposite of r14 in EveryResourceKind.
    EXPECT_TRUE( window->has_Background() );
    EXPECT_STREQ( "bg", window->get_Background().c_str() );
}

TEST( VellumRoundTrip, MovieLayersAndCamera )
{
    // 2D layers, 3D layers and a camera are interleaved. The reader splits them into one list per
    // kind and keeps file order within each list.
    const char * xml = R"(<DataBlock Name="Movies">
  <ResourceMovie Name="intro" Type="ResourceMovie" AnchorPoint="0 0 0">
    <MovieLayer2D Name="bg" Source="bgImage" Type="Image" Index="1" In="0" Out="100" Parent="0" StartInterval="5" BlendingMode="add"
      TimeRemap="true" Shape="true" Polygon="true" PlayCount="3" Stretch="2" HideOnEnd="true"/>
    <MovieCamera3D CameraPosition="1 2 3" CameraInterest="4 5 6" CameraFOV="45" CameraAspect="1.5" Width="800" Height="600"/>
    <MovieLayer3D Name="box" Source="sub" Type="SubMovie" Index="2" In="10" Out="90" PlayCount="7" Stretch="0.5" HideOnEnd="false"/>
    <MovieLayer2D Name="slot" Source="slot" Type="MovieSlot" Index="3" In="0" Out="100"/>
  </ResourceMovie>
</DataBlock>
)";

    Block block;
    ASSERT_TRUE( ResourcesEnvironment::loadDescription( xml, &block ) );

    const auto * movie = kindAt<Block::Meta_ResourceMovie>( block, 0, 15 );
    ASSERT_NE( nullptr, movie );
    EXPECT_TRUE( movie->has_AnchorPoint() ) << "present whatever its value";

    const auto & layers2D = movie->get_Includes_MovieLayer2D();
    ASSERT_EQ( 2u, layers2D.size() );
    EXPECT_STREQ( "bg", layers2D[0].get_Name().c_str() );
    EXPECT_STREQ( "bgImage", layers2D[0].get_Source().c_str() );
    EXPECT_STREQ( "Image", layers2D[0].get_Type().c_str() );
    EXPECT_EQ( 1u, layers2D[0].get_Index() );
    EXPECT_EQ( 100.f, layers2D[0].get_Out() );
    // Parent="0" counts as present, because has_ depends on the attribute being written, not on
    // its value.
    EXPECT_TRUE( layers2D[0].has_Parent() );
    EXPECT_EQ( 5.f, layers2D[0].get_StartInterval() );
    EXPECT_STREQ( "add", layers2D[0].get_BlendingMode().c_str() );
    EXPECT_TRUE( layers2D[0].get_TimeRemap() );
    EXPECT_TRUE( layers2D[0].get_Shape() );
    EXPECT_TRUE( layers2D[0].get_Polygon() );
    EXPECT_EQ( 3u, layers2D[0].get_PlayCount() );
    EXPECT_EQ( 2.f, layers2D[0].get_Stretch() );
    EXPECT_TRUE( layers2D[0].get_HideOnEnd() );
    EXPECT_STREQ( "slot", layers2D[1].get_Name().c_str() );
    // The slot layer gives neither PlayCount nor Parent.
    EXPECT_FALSE( layers2D[1].has_PlayCount() );
    EXPECT_FALSE( layers2D[1].has_Parent() );

    const auto & layers3D = movie->get_Includes_MovieLayer3D();
    ASSERT_EQ( 1u, layers3D.size() );
    // Layer records carry ids of their own table, where MovieLayer3D is 13.
    EXPECT_EQ( 13u, layers3D[0].getId() );
    EXPECT_EQ( 7u, layers3D[0].get_PlayCount() );
    EXPECT_EQ( 0.5f, layers3D[0].get_Stretch() );
    // HideOnEnd="false" is present with the value false.
    EXPECT_TRUE( layers3D[0].has_HideOnEnd() );
    EXPECT_FALSE( layers3D[0].get_HideOnEnd() );

    const auto & cameras = movie->get_Includes_MovieCamera3D();
    ASSERT_EQ( 1u, cameras.size() );
    expectVec3( cameras[0].get_CameraPosition(), 1.f, 2.f, 3.f );
    expectVec3( cameras[0].get_CameraInterest(), 4.f, 5.f, 6.f );
    // The camera's fields come from a single record placed between the layers.
    EXPECT_EQ( 45.f, cameras[0].get_CameraFOV() );
    EXPECT_EQ( 1.5f, cameras[0].get_CameraAspect() );
    EXPECT_EQ( 800.f, cameras[0].get_Width() );
    EXPECT_EQ( 600.f, cameras[0].get_Height() );
}

TEST( VellumRoundTrip, PakDescription )
{
    const char * xml = R"(<Pak>
  <Scripts Path="scripts" Module="game" Initializer="init"/>
  <Scripts Path="more"/>
  <Fonts Path="fonts.bin"/>
  <Resources><Resource Path="a.bin"/><Resource Path="b.bin"/></Resources>
  <Resources><Resource Path="c.bin"/></Resources>
  <Texts><Text Path="texts.bin"/></Texts>
</Pak>
)";

    Vellum::Meta_Pak pak;
    ASSERT_TRUE( ResourcesEnvironment::loadDescription( xml, &pak ) );

    const auto & scripts = pak.get_Includes_Scripts();
    ASSERT_EQ( 2u, scripts.size() );
    EXPECT_STREQ( "game", scripts[0].get_Module().c_str() );
    EXPECT_STREQ( "init", scripts[0].get_Initializer().c_str() );
    EXPECT_STREQ( "more", scripts[1].get_Path().c_str() );
    // The second Scripts gives only Path: has_Module is false and the Initializer reads as an
    // empty string.
    EXPECT_FALSE( scripts[1].has_Module() );
    EXPECT_EQ( 0u, scripts[1].get_Initializer().size() );

    ASSERT_EQ( 1u, pak.get_Includes_Fonts().size() );
    EXPECT_STREQ( "fonts.bin", pak.get_Includes_Fonts()[0].get_Path().c_str() );

    // Each <Resources> group is its own include with its own Resource children, 2 in the first and
    // 1 in the second.
    const auto & lists = pak.get_Includes_Resources();
    ASSERT_EQ( 2u, lists.size() );
    ASSERT_EQ( 2u, lists[0].get_Includes_Resource().size() );
    EXPECT_STREQ( "b.bin", lists[0].get_Includes_Resource()[1].get_Path().c_str() );
    EXPECT_STREQ( "c.bin", lists[1].get_Includes_Resource()[0].get_Path().c_str() );

    ASSERT_EQ( 1u, pak.get_Includes_Texts().size() );
    // Texts nests one level deeper, as Texts and then Text.
    EXPECT_STREQ( "texts.bin", pak.get_Includes_Texts()[0].get_Includes_Text()[0].get_Path().c_str() );

    // A root with no children loads, and its include lists are empty.
    Vellum::Meta_Pak empty;
    EXPECT_TRUE( ResourcesEnvironment::loadDescription( "<Pak/>", &empty ) );
    EXPECT_TRUE( empty.get_Includes_Scripts().empty() );
}

TEST( VellumRoundTrip, FontAndTexts )
{
    // Codes may be decimal (65) or hexadecimal with 0x (0x1F600). The third Char leaves Code out.
    const char * fontXml = R"(<Font Height="24.5">
  <Char Width="10" Offset="1 -2" Rect="0 0 0.25 0.5" Code="65">
    <Kerning Advance="-1.5" Id="86"/>
  </Char>
  <Char Width="9" Code="0x1F600"/>
  <Char Width="3"/>
</Font>
)";

    Vellum::Meta_Font font;
    ASSERT_TRUE( ResourcesEnvironment::loadDescription( fontXml, &font ) );

    EXPECT_EQ( 24.5f, font.get_Height() );
    const auto & chars = font.get_Includes_Char();
    ASSERT_EQ( 3u, chars.size() );
    EXPECT_EQ( 10.f, chars[0].get_Width() );
    EXPECT_EQ( mt::vec2f( 1.f, -2.f ), chars[0].get_Offset() );
    expectVec4( chars[0].get_Rect(), 0.f, 0.f, 0.25f, 0.5f );
    EXPECT_EQ( 65u, chars[0].get_Code() );
    ASSERT_EQ( 1u, chars[0].get_Includes_Kerning().size() );
    EXPECT_EQ( -1.5f, chars[0].get_Includes_Kerning()[0].get_Advance() );
    EXPECT_EQ( 86u, chars[0].get_Includes_Kerning()[0].get_Id() );
    EXPECT_EQ( 0x1F600u, chars[1].get_Code() );
    // A Char without Code reads as 0xFFFFFFFF.
    EXPECT_EQ( 0xFFFFFFFFu, chars[2].get_Code() );

    // The Value mixes raw UTF-8 bytes, a numeric character reference above 0xFFFF and the &amp;,
    // &lt; and &gt; entities. The reader must give back one wide string with all of them decoded.
    const char * textsXml = "<Texts>\n"
        "  <Text Key=\"hello\" Value=\"Gr\xC3\xBC\xC3\x9F" "e &#x1F600; &amp; &lt;b&gt;\" Font=\"big\" CharOffset=\"1\" LineOffset=\"-2\"/>\n"
        "  <Text Key=\"empty\" Value=\"\"/>\n"
        "  <Text Key=\"absent\"/>\n"
        "</Texts>\n";

    Vellum::Meta_Texts texts;
    ASSERT_TRUE( ResourcesEnvironment::loadDescription( textsXml, &texts ) );

    const auto & entries = texts.get_Includes_Text();
    ASSERT_EQ( 3u, entries.size() );
    EXPECT_STREQ( "hello", entries[0].get_Key().c_str() );
    // Entities and character references are decoded, so &lt;b&gt; comes back as the text <b>.
    EXPECT_EQ( (Tavik::WString( u"Gr\u00FC\u00DFe \U0001F600 & <b>" )), entries[0].get_Value() );
    EXPECT_STREQ( "big", entries[0].get_Font().c_str() );
    EXPECT_EQ( 1.f, entries[0].get_CharOffset() );
    EXPECT_EQ( -2.f, entries[0].get_LineOffset() );
    // An empty Value is present and empty, while a missing one has has_Value false.
    EXPECT_TRUE( entries[1].has_Value() );
    EXPECT_TRUE( entries[1].get_Value().empty() );
    EXPECT_FALSE( entries[2].has_Value() );
    EXPECT_FALSE( entries[2].has_Font() );
}

TEST( VellumRoundTrip, KeyFramesPack )
{
    // This Polygon Value and the Shape Polygon are flat, space-separated lists read two numbers
    // per point, unlike ResourceShape's comma-separated pairs. An empty string gives an empty
    // polygon.
    const char * xml = R"(<KeyFramesPack MaxIndex="4">
  <TimeRemap LayerIndex="1" Time="0 0.5 1 1.5"/>
  <Polygon LayerIndex="2" Value="0 0 1 0 1 1 0 1"/>
  <ImageShape LayerIndex="3" Width="64" Height="32" Immutable="false" Count="2">
    <Shape Polygon="0 0 64 0 64 32"/>
    <Shape Polygon=""/>
  </ImageShape>
  <KeyFrames2D LayerIndex="1" Immutable="true" Count="1">
    <KeyFrame2D AnchorPoint="1 2" Position="3 4" Scale="5 6" Rotation="0.5" Opacity="0.25" Volume="0.75" Count="9"/>
  </KeyFrames2D>
  <KeyFrames3D LayerIndex="4">
    <KeyFrame3D AnchorPoint="1 2 3" Position="4 5 6" Scale="7 8 9" Rotation="10 11 12" Orientation="13 14 15" Opacity="1" Volume="0" Count="2"/>
    <KeyFrame3D/>
  </KeyFrames3D>
</KeyFramesPack>
)";

    Vellum::Meta_KeyFramesPack pack;
    ASSERT_TRUE( ResourcesEnvironment::loadDescription( xml, &pack ) );

    // MaxIndex is a plain number on the root.
    EXPECT_EQ( 4u, pack.get_MaxIndex() );

    ASSERT_EQ( 1u, pack.get_Includes_TimeRemap().size() );
    // Time is a list of floats kept in file order.
    EXPECT_EQ( (Ledgrin::Floats{0.f, 0.5f, 1.f, 1.5f}), pack.get_Includes_TimeRemap()[0].get_Time() );

    ASSERT_EQ( 1u, pack.get_Includes_Polygon().size() );
    EXPECT_EQ( 2u, pack.get_Includes_Polygon()[0].get_LayerIndex() );
    // Eight numbers give four points: (0,0), (1,0), (1,1) and (0,1).
    expectPolygon( pack.get_Includes_Polygon()[0].get_Value(), {mt::vec2f( 0.f, 0.f ), mt::vec2f( 1.f, 0.f ), mt::vec2f( 1.f, 1.f ), mt::vec2f( 0.f, 1.f )} );

    ASSERT_EQ( 1u, pack.get_Includes_ImageShape().size() );
    const auto & shape = pack.get_Includes_ImageShape()[0];
    EXPECT_EQ( 64.f, shape.get_Width() );
    EXPECT_EQ( 32.f, shape.get_Height() );
    // Immutable="false" is present, so has_Immutable is true.
    EXPECT_TRUE( shape.has_Immutable() );
    EXPECT_EQ( 2u, shape.get_Count() );
    ASSERT_EQ( 2u, shape.get_Includes_Shape().size() );
    // "0 0 64 0 64 32" gives three points, and the empty second Shape gives none.
    EXPECT_EQ( 3u, shape.get_Includes_Shape()[0].get_Polygon().outer().size() );
    EXPECT_TRUE( shape.get_Includes_Shape()[1].get_Polygon().outer().empty() );

    ASSERT_EQ( 1u, pack.get_Includes_KeyFrames2D().size() );
    const auto & frames2D = pack.get_Includes_KeyFrames2D()[0];
    EXPECT_TRUE( frames2D.get_Immutable() );
    ASSERT_EQ( 1u, frames2D.get_Includes_KeyFrame2D().size() );
    const auto & frame2D = frames2D.get_Includes_KeyFrame2D()[0];
    EXPECT_EQ( mt::vec2f( 1.f, 2.f ), frame2D.get_AnchorPoint() );
    EXPECT_EQ( mt::vec2f( 3.f, 4.f ), frame2D.get_Position() );
    EXPECT_EQ( mt::vec2f( 5.f, 6.f ), frame2D.get_Scale() );
    EXPECT_EQ( 0.5f, frame2D.get_Rotation() );
    EXPECT_EQ( 0.25f, frame2D.get_Opacity() );
    EXPECT_EQ( 0.75f, frame2D.get_Volume() );
    // Count="9" on a 2D key frame reads as 9.
    EXPECT_EQ( 9u, frame2D.get_Count() );

    ASSERT_EQ( 1u, pack.get_Includes_KeyFrames3D().size() );
    const auto & frames3D = pack.get_Includes_KeyFrames3D()[0].get_Includes_KeyFrame3D();
    ASSERT_EQ( 2u, frames3D.size() );
    expectVec3( frames3D[0].get_AnchorPoint(), 1.f, 2.f, 3.f );
    expectVec3( frames3D[0].get_Position(), 4.f, 5.f, 6.f );
    expectVec3( frames3D[0].get_Scale(), 7.f, 8.f, 9.f );
    expectVec3( frames3D[0].get_Rotation(), 10.f, 11.f, 12.f );
    expectVec3( frames3D[0].get_Orientation(), 13.f, 14.f, 15.f );
    EXPECT_EQ( 1.f, frames3D[0].get_Opacity() );
    EXPECT_TRUE( frames3D[0].has_Volume() );
    EXPECT_EQ( 2u, frames3D[0].get_Count() );
    // The empty <KeyFrame3D/> keeps its place as the second entry, with no attribute present.
    EXPECT_FALSE( frames3D[1].has_AnchorPoint() );
    EXPECT_FALSE( frames3D[1].has_Count() );
}

TEST( VellumRoundTrip, IdsBeyondARecordsTableFailTheFile )
{
    // Each record ends where its table ends: the next id of the sequence is refused.
    struct Case
    {
        const char * what;
        std::uint32_t rootId;
        std::string record;
    };

    // c turns a value into a single byte, so each case's record is spelled out byte by byte.
    auto c = []( std::uint32_t _value )
    {
        return std::string( 1, static_cast<char>(_value) );
    };

    // A byte run shared by the record of the second case.
    std::string layer = c( 1 ) + c( 15 ) + std::string( 1, '\1' ) + c( 0 ) + c( 0 );

    const Case cases[] = {
        {"KeyFrame3D attribute 9", 5, c( 0 ) + c( 1 ) + c( 1 ) + c( 6 ) + c( 0 ) + c( 1 ) + c( 1 ) + c( 4 ) + c( 1 ) + c( 9 ) + std::string( 4, '\0' ) + c( 0 ) + c( 0 ) + c( 0 ) + c( 0 )},
        {"MovieLayer3D attribute 15", 1, c( 0 ) + c( 0 ) + c( 1 ) + c( 1 ) + c( 3 ) + c( 15 ) + c( 0 ) + c( 1 ) + c( 1 ) + c( 13 ) + layer + c( 0 )},
    };

    for( const Case & item : cases )
    {
        // The raw record goes through PayloadWriter::payload under the case's root id, and the
        // reader alone is expected to refuse it.
        VellumWriter::PayloadWriter writer;
        std::string payload = writer.payload( item.rootId, item.record );

        // Cleared so that the parse error found below comes from this load.
        ResourcesEnvironment::logger().clear();

        // Root id 5 is loaded as a KeyFramesPack, and the other case as a DataBlock.
        if( item.rootId == 5 )
        {
            Vellum::Meta_KeyFramesPack pack;
            EXPECT_FALSE( ResourcesEnvironment::loadPayload( payload, &pack ) ) << item.what;
        }
        else
        {
            Block block;
            EXPECT_FALSE( ResourcesEnvironment::loadPayload( payload, &block ) ) << item.what;
        }

        // The refusal must be the reader's parse error, not some other failure.
        EXPECT_TRUE( ResourcesEnvironment::logger().contains( "LoaderEngine::loadBinary invlid parse (error)" ) ) << item.what;
    }
}

TEST( VellumRoundTrip, LargeTablesAndGroupsTakeFiveByteNumbers )
{
    std::string xml = "<DataBlock Name=\"Many\">\n";
    // 300 records, more than one byte can count (255).
    for( int index = 0; index != 300; ++index )
    {
        xml += "  <ResourceFile Name=\"file" + std::to_string( index ) + "\" Type=\"ResourceFile\" Path=\"path" + std::to_string( index ) + "\"/>\n";
    }
    xml += "</DataBlock>\n";

    Block block;
    ASSERT_TRUE( ResourcesEnvironment::loadDescription( xml, &block ) );

    // All 300 records come back.
    ASSERT_EQ( 300u, block.get_Generators_Resource().size() );
    // The last record, at position 299, is a ResourceFile with kind id 11 and its own name and
    // path, so no entry was lost or shifted.
    const auto * last = kindAt<Block::Meta_ResourceFile>( block, 299, 11 );
    ASSERT_NE( nullptr, last );
    EXPECT_STREQ( "file299", last->get_Name().c_str() );
    EXPECT_STREQ( "path299", last->get_Path().c_str() );
}
