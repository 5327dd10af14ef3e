/*
 * Tests the Consts service, which holds one `const_string` per shared engine name. The table below
 * pairs each member pointer with its expected text, so every test loops over all 96 members
 * through `consts->*member`. The fixture creates a Consts, then registers it under `"Consts"` in
 * the shared provider, and TearDown undoes these steps in reverse order. The tests check that
 * members are empty until `initialize` and then hold copied, combinable texts. They also check
 * that the members are laid out contiguously in table order, all differ, merge with equal names
 * made elsewhere, and release their references when the service is destroyed.
 */
#include "Support/TestServices.h"

#include "Kernel/Consts/Consts.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/ConstStringHolderStringSize.h"
#include "Kernel/Stringize/StringizeHelper.h"
#include "Interface/Kernel/ServiceProviderInterface.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    using namespace Tavik;
    using tessel::const_string;

    // A pointer to member lets a single loop read any Consts field from the instance under test.
    struct Expected
    {
        const_string Consts:: * member;
        const char * text;
    };

    // The shared names as the engine's users expect them, in declaration order.
    const Expected s_expected[] = {
        {&Consts::c_dir, "dir"},
        {&Consts::c_pak, "pak"},
        {&Consts::c_zip, "zip"},
        {&Consts::c_memory, "memory"},
        {&Consts::c_eng, "eng"},
        {&Consts::c_Main, "Main"},
        {&Consts::c_Homeless, "Homeless"},
        {&Consts::c_Node, "Node"},
        {&Consts::c_Game, "Game"},
        {&Consts::c_Default, "Default"},
        {&Consts::c_Entity, "Entity"},
        {&Consts::c_Arrow, "Arrow"},
        {&Consts::c_Scene, "Scene"},
        {&Consts::c_Layer2D, "Layer2D"},
        {&Consts::c_Layer2DParallax, "Layer2DParallax"},
        {&Consts::c_Layer2DIsometric, "Layer2DIsometric"},
        {&Consts::c_HotSpot, "HotSpot"},
        {&Consts::c_HotSpotImage, "HotSpotImage"},
        {&Consts::c_HotSpotShape, "HotSpotShape"},
        {&Consts::c_Point, "Point"},
        {&Consts::c_Window, "Window"},
        {&Consts::c_Image, "Image"},
        {&Consts::c_Video, "Video"},
        {&Consts::c_MovieInternalObject, "MovieInternalObject"},
        {&Consts::c_Sound, "Sound"},
        {&Consts::c_Movie, "Movie"},
        {&Consts::c_SubMovie, "SubMovie"},
        {&Consts::c_user, "user"},
        {&Consts::c_WhitePixel, "WhitePixel"},
        {&Consts::c_Resource, "Resource"},
        {&Consts::c_ResourceSound, "ResourceSound"},
        {&Consts::c_ResourceImageInAtlasDefault, "ResourceImageInAtlasDefault"},
        {&Consts::c_ResourceImageInAtlasCombineRGBAndAlpha, "ResourceImageInAtlasCombineRGBAndAlpha"},
        {&Consts::c_ResourceImageSolid, "ResourceImageSolid"},
        {&Consts::c_ResourceImageDefault, "ResourceImageDefault"},
        {&Consts::c_ResourceImageDynamic, "ResourceImageDynamic"},
        {&Consts::c_ResourceHotspotImage, "ResourceHotspotImage"},
        {&Consts::c_ResourceImage, "ResourceImage"},
        {&Consts::c_ResourceAnimation, "ResourceAnimation"},
        {&Consts::c_ResourceInternalObject, "ResourceInternalObject"},
        {&Consts::c_ResourceMovie, "ResourceMovie"},
        {&Consts::c_ResourceHIT, "ResourceHIT"},
        {&Consts::c_ResourceVideo, "ResourceVideo"},
        {&Consts::c_ResourceEmitterContainer, "ResourceEmitterContainer"},
        {&Consts::c_CreateImage, "CreateImage"},
        {&Consts::c_CreateTarget, "CreateTarget"},
        {&Consts::c_CreateTexture, "CreateTexture"},
        {&Consts::c_Sprite, "Sprite"},
        {&Consts::c_Mesh2D, "Mesh2D"},
        {&Consts::c_Animation, "Animation"},
        {&Consts::c_RenderViewport, "RenderViewport"},
        {&Consts::c_Camera2D, "Camera2D"},
        {&Consts::c_Camera3D, "Camera3D"},
        {&Consts::c_TextField, "TextField"},
        {&Consts::c_CONSOLE_FONT, "__CONSOLE_FONT__"},
        {&Consts::c_SoundEmitter, "SoundEmitter"},
        {&Consts::c_RigidBody2D, "RigidBody2D"},
        {&Consts::c_WorldPhysObject, "WorldPhysObject"},
        {&Consts::c_NullTexture, "NullTexture"},
        {&Consts::c_BlendSprite, "BlendSprite"},
        {&Consts::c_SolidSprite, "SolidSprite"},
        {&Consts::c_OnlyColor, "OnlyColor"},
        {&Consts::c_ExternalAlpha, "ExternalAlpha"},
        {&Consts::c_ExternalAlpha_OnlyColor, "ExternalAlpha_OnlyColor"},
        {&Consts::c_ExternalAlphaIntensive, "ExternalAlphaIntensive"},
        {&Consts::c_ExternalAlphaIntensive_OnlyColor, "ExternalAlphaIntensive_OnlyColor"},
        {&Consts::c_Debug, "Debug"},
        {&Consts::c_ParticleIntensive, "ParticleIntensive"},
        {&Consts::c_ParticleBlend, "ParticleBlend"},
        {&Consts::c_Accumulator, "Accumulator"},
        {&Consts::c_ParticleEmitter, "ParticleEmitter"},
        {&Consts::c_ParticleEmitter2, "ParticleEmitter2"},
        {&Consts::c_LayerCamera2D, "LayerCamera2D"},
        {&Consts::c_MovieSlot, "MovieSlot"},
        {&Consts::c_MovieSocketImage, "MovieSocketImage"},
        {&Consts::c_MovieSocketShape, "MovieSocketShape"},
        {&Consts::c_MovieSceneEffect, "MovieSceneEffect"},
        {&Consts::c_MovieText, "MovieText"},
        {&Consts::c_MovieTextCenter, "MovieTextCenter"},
        {&Consts::c_MovieSprite, "MovieSprite"},
        {&Consts::c_MovieNullObject, "MovieNullObject"},
        {&Consts::c_MovieEvent, "MovieEvent"},
        {&Consts::c_SoundId, "SoundId"},
        {&Consts::c_BlendingModeAdd, "BlendingModeAdd"},
        {&Consts::c_BlendingModeNormal, "BlendingModeNormal"},
        {&Consts::c_AccountEnumerator, "AccountEnumerator"},
        {&Consts::c_DefaultAccountID, "DefaultAccountID"},
        {&Consts::c_SelectAccountID, "SelectAccountID"},
        {&Consts::c_Account, "Account"},
        {&Consts::c_binMovie, "binMovie"},
        {&Consts::c_aekMovie, "aekMovie"},
        {&Consts::c_xmlToAekMovie, "xmlToAekMovie"},
        {&Consts::c_Generic, "Generic"},
        {&Consts::c_Fade, "Fade"},
        {&Consts::c_memoryImage, "memoryImage"},
        {&Consts::c_archiveImage, "archiveImage"},
    };

    // Ties the table length to the literal 96 used by the loops below, so a new member needs a
    // table entry or this fails to compile.
    static_assert( sizeof( s_expected ) / sizeof( s_expected[0] ) == 96 );

    class ConstsTest
        : public ::testing::Test
    {
    protected:
        // The service is created before it is registered. TearDown unregisters before destroying,
        // so the provider is never left holding a destroyed service.
        void SetUp() override
        {
            provider = TestServices::get().provider();
            ASSERT_TRUE( serviceCreateConsts( &consts ) );
            ASSERT_TRUE( provider->registerService( "Consts", consts ) );
        }

        void TearDown() override
        {
            provider->unregisterService( "Consts" );
            serviceDestroyConsts( consts );
        }

        ServiceProviderInterface * provider = nullptr;
        Consts * consts = nullptr;
    };
}

TEST_F( ConstsTest, EveryMemberIsEmptyBeforeInitialize )
{
    for( const Expected & e : s_expected )
    {
        // Before `initialize`, every member equals a default `const_string` and has zero length.
        EXPECT_TRUE( consts->*e.member == const_string() ) << e.text;
        EXPECT_EQ( (consts->*e.member).size(), 0u ) << e.text;
    }
}

TEST_F( ConstsTest, InitializeCopiesEveryText )
{
    // The service is expected to know the shared provider as soon as it is created, and the
    // provider to return the same pointer that was registered.
    EXPECT_EQ( consts->getServiceProvider(), provider );
    EXPECT_EQ( provider->getService( "Consts" ), consts );

    consts->initialize();

    for( const Expected & e : s_expected )
    {
        const const_string & member = consts->*e.member;
        EXPECT_STREQ( member.c_str(), e.text );
        EXPECT_EQ( member.size(), std::strlen( e.text ) ) << e.text;
        // A different address from the literal shows that `initialize` copies each text rather
        // than pointing at the caller's storage.
        EXPECT_NE( member.c_str(), e.text ) << e.text;
        EXPECT_TRUE( member.holder()->combinable() ) << e.text;
    }

    // The text differs from the member's name, so it is checked on its own as well as in the loop.
    EXPECT_STREQ( consts->c_CONSOLE_FONT.c_str(), "__CONSOLE_FONT__" );
}

TEST_F( ConstsTest, MembersAreLaidOutInTableOrder )
{
    // Users read the members in place, and they are released from the last to the first.
    for( std::size_t i = 1; i != 96; ++i )
    {
        // Each member must sit exactly one `const_string` past the previous one. This holds
        // without `initialize`, since addresses do not depend on contents, and the loop checks the
        // 95 adjacent pairs.
        EXPECT_EQ( &(consts->*s_expected[i].member), &(consts->*s_expected[i - 1].member) + 1 )
            << s_expected[i - 1].text << " " << s_expected[i].text;
    }
}

TEST_F( ConstsTest, NoTwoMembersAreEqual )
{
    consts->initialize();

    // The nested loops compare each of the 96·95/2 = 4560 unordered pairs once.
    for( std::size_t i = 0; i != 96; ++i )
    {
        for( std::size_t j = i + 1; j != 96; ++j )
        {
            EXPECT_FALSE( consts->*s_expected[i].member == consts->*s_expected[j].member )
                << s_expected[i].text << " " << s_expected[j].text;
        }
    }
}

TEST_F( ConstsTest, AMemberMergesWithANameMadeElsewhere )
{
    consts->initialize();

    // An explicit length of 4 builds a separate `"Node"`. The assertion confirms its holder has a
    // different owner before the comparison.
    const_string node = Helper::stringizeString( provider, "Node", 4 );
    ASSERT_NE( node.holder()->owner(), consts->c_Node.holder()->owner() );

    // Comparing equal names merges them, so after `==` both holders report the same owner.
    EXPECT_TRUE( node == consts->c_Node );
    EXPECT_EQ( node.holder()->owner(), consts->c_Node.holder()->owner() );
    EXPECT_FALSE( node == consts->c_Entity );
}

TEST_F( ConstsTest, DestroyingReleasesTheMembers )
{
    consts->initialize();
    const_string scene = consts->c_Scene;
    // The copy together with the live service accounts for the expected count of 4.
    ASSERT_EQ( scene.holder()->count(), 4u );

    provider->unregisterService( "Consts" );
    serviceDestroyConsts( consts );
    // Clearing the pointer turns TearDown's destroy into a call on null, which
    // RefusesANullOutPointer expects to return quietly.
    consts = nullptr;

    // Destroying the service drops 2 references, while the copy still reads `"Scene"`.
    EXPECT_EQ( scene.holder()->count(), 2u );
    EXPECT_STREQ( scene.c_str(), "Scene" );
}

TEST( ConstsCreator, RefusesANullOutPointer )
{
    // A null out pointer makes creation fail, and destroying null must return without effect.
    EXPECT_FALSE( serviceCreateConsts( nullptr ) );
    serviceDestroyConsts( nullptr );
}
