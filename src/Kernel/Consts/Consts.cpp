/*
 * Fills every name member of the Consts service from one static table of member pointers and
 * literal texts. Each row ties a member to the text it should hold, so initialize needs no code
 * per name. It walks the rows and stores the stringized text through the member pointer. The table
 * is the only link between a member and its text. A member declared in the class without a row is
 * never written, and a row's text can differ from the member name, as the console font row shows.
 */
#include "Kernel/Consts/Consts.h"

#include "Kernel/ServiceProvider/ServiceCreator.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <cstddef>

// Registers Consts as both its own interface and implementation, so the service is reached through
// the concrete class and its public members.
SERVICE_FACTORY( Consts, Tavik::Consts, Tavik::Consts )

namespace Tavik
{
    namespace
    {
        // One table row: which member to fill, with what text, and how many bytes of that text.
        struct ConstsDesc
        {
            // A pointer to member, so the same row serves whichever Consts object runs initialize;
            // it is applied with ->* on this.
            tessel::const_string Consts:: * member;
            // A string literal, so it lives for the whole program; no row owns or frees it.
            const char * text;
            // Computed as sizeof of the literal minus one, which drops the terminating zero.
            // sizeof( "dir" ) is 4, so the length is 3, and "Layer2DParallax" gives 16 - 1 = 15.
            // This holds only while the text is a literal written out in the row; a pointer would
            // give the pointer's size.
            std::size_t length;
        };

        // Rows can appear in any order, since each one names its member directly; the order only
        // decides the order of the stringize calls. Adding a name takes a member in Consts.h and a
        // row here. The two literals in that row must match, because the length is taken from the
        // second.
        const ConstsDesc s_consts[] = {
            {&Consts::c_dir, "dir", sizeof( "dir" ) - 1},
            {&Consts::c_pak, "pak", sizeof( "pak" ) - 1},
            {&Consts::c_zip, "zip", sizeof( "zip" ) - 1},
            {&Consts::c_memory, "memory", sizeof( "memory" ) - 1},
            {&Consts::c_eng, "eng", sizeof( "eng" ) - 1},
            {&Consts::c_Main, "Main", sizeof( "Main" ) - 1},
            {&Consts::c_Homeless, "Homeless", sizeof( "Homeless" ) - 1},
            {&Consts::c_Node, "Node", sizeof( "Node" ) - 1},
            {&Consts::c_Game, "Game", sizeof( "Game" ) - 1},
            {&Consts::c_Default, "Default", sizeof( "Default" ) - 1},
            {&Consts::c_Entity, "Entity", sizeof( "Entity" ) - 1},
            {&Consts::c_Arrow, "Arrow", sizeof( "Arrow" ) - 1},
            {&Consts::c_Scene, "Scene", sizeof( "Scene" ) - 1},
            {&Consts::c_Layer2D, "Layer2D", sizeof( "Layer2D" ) - 1},
            {&Consts::c_Layer2DParallax, "Layer2DParallax", sizeof( "Layer2DParallax" ) - 1},
            {&Consts::c_Layer2DIsometric, "Layer2DIsometric", sizeof( "Layer2DIsometric" ) - 1},
            {&Consts::c_HotSpot, "HotSpot", sizeof( "HotSpot" ) - 1},
            {&Consts::c_HotSpotImage, "HotSpotImage", sizeof( "HotSpotImage" ) - 1},
            {&Consts::c_HotSpotShape, "HotSpotShape", sizeof( "HotSpotShape" ) - 1},
            {&Consts::c_Point, "Point", sizeof( "Point" ) - 1},
            {&Consts::c_Window, "Window", sizeof( "Window" ) - 1},
            {&Consts::c_Image, "Image", sizeof( "Image" ) - 1},
            {&Consts::c_Video, "Video", sizeof( "Video" ) - 1},
            {&Consts::c_MovieInternalObject, "MovieInternalObject", sizeof( "MovieInternalObject" ) - 1},
            {&Consts::c_Sound, "Sound", sizeof( "Sound" ) - 1},
            {&Consts::c_Movie, "Movie", sizeof( "Movie" ) - 1},
            {&Consts::c_SubMovie, "SubMovie", sizeof( "SubMovie" ) - 1},
            {&Consts::c_user, "user", sizeof( "user" ) - 1},
            {&Consts::c_WhitePixel, "WhitePixel", sizeof( "WhitePixel" ) - 1},
            {&Consts::c_Resource, "Resource", sizeof( "Resource" ) - 1},
            {&Consts::c_ResourceSound, "ResourceSound", sizeof( "ResourceSound" ) - 1},
            {&Consts::c_ResourceImageInAtlasDefault, "ResourceImageInAtlasDefault", sizeof( "ResourceImageInAtlasDefault" ) - 1},
            {&Consts::c_ResourceImageInAtlasCombineRGBAndAlpha, "ResourceImageInAtlasCombineRGBAndAlpha", sizeof( "ResourceImageInAtlasCombineRGBAndAlpha" ) - 1},
            {&Consts::c_ResourceImageSolid, "ResourceImageSolid", sizeof( "ResourceImageSolid" ) - 1},
            {&Consts::c_ResourceImageDefault, "ResourceImageDefault", sizeof( "ResourceImageDefault" ) - 1},
            {&Consts::c_ResourceImageDynamic, "ResourceImageDynamic", sizeof( "ResourceImageDynamic" ) - 1},
            {&Consts::c_ResourceHotspotImage, "ResourceHotspotImage", sizeof( "ResourceHotspotImage" ) - 1},
            {&Consts::c_ResourceImage, "ResourceImage", sizeof( "ResourceImage" ) - 1},
            {&Consts::c_ResourceAnimation, "ResourceAnimation", sizeof( "ResourceAnimation" ) - 1},
            {&Consts::c_ResourceInternalObject, "ResourceInternalObject", sizeof( "ResourceInternalObject" ) - 1},
            {&Consts::c_ResourceMovie, "ResourceMovie", sizeof( "ResourceMovie" ) - 1},
            {&Consts::c_ResourceHIT, "ResourceHIT", sizeof( "ResourceHIT" ) - 1},
            {&Consts::c_ResourceVideo, "ResourceVideo", sizeof( "ResourceVideo" ) - 1},
            {&Consts::c_ResourceEmitterContainer, "ResourceEmitterContainer", sizeof( "ResourceEmitterContainer" ) - 1},
            {&Consts::c_CreateImage, "CreateImage", sizeof( "CreateImage" ) - 1},
            {&Consts::c_CreateTarget, "CreateTarget", sizeof( "CreateTarget" ) - 1},
            {&Consts::c_CreateTexture, "CreateTexture", sizeof( "CreateTexture" ) - 1},
            {&Consts::c_Sprite, "Sprite", sizeof( "Sprite" ) - 1},
            {&Consts::c_Mesh2D, "Mesh2D", sizeof( "Mesh2D" ) - 1},
            {&Consts::c_Animation, "Animation", sizeof( "Animation" ) - 1},
            {&Consts::c_RenderViewport, "RenderViewport", sizeof( "RenderViewport" ) - 1},
            {&Consts::c_Camera2D, "Camera2D", sizeof( "Camera2D" ) - 1},
            {&Consts::c_Camera3D, "Camera3D", sizeof( "Camera3D" ) - 1},
            {&Consts::c_TextField, "TextField", sizeof( "TextField" ) - 1},
            {&Consts::c_CONSOLE_FONT, "__CONSOLE_FONT__", sizeof( "__CONSOLE_FONT__" ) - 1},
            {&Consts::c_SoundEmitter, "SoundEmitter", sizeof( "SoundEmitter" ) - 1},
            {&Consts::c_RigidBody2D, "RigidBody2D", sizeof( "RigidBody2D" ) - 1},
            {&Consts::c_WorldPhysObject, "WorldPhysObject", sizeof( "WorldPhysObject" ) - 1},
            {&Consts::c_NullTexture, "NullTexture", sizeof( "NullTexture" ) - 1},
            {&Consts::c_BlendSprite, "BlendSprite", sizeof( "BlendSprite" ) - 1},
            {&Consts::c_SolidSprite, "SolidSprite", sizeof( "SolidSprite" ) - 1},
            {&Consts::c_OnlyColor, "OnlyColor", sizeof( "OnlyColor" ) - 1},
            {&Consts::c_ExternalAlpha, "ExternalAlpha", sizeof( "ExternalAlpha" ) - 1},
            {&Consts::c_ExternalAlpha_OnlyColor, "ExternalAlpha_OnlyColor", sizeof( "ExternalAlpha_OnlyColor" ) - 1},
            {&Consts::c_ExternalAlphaIntensive, "ExternalAlphaIntensive", sizeof( "ExternalAlphaIntensive" ) - 1},
            {&Consts::c_ExternalAlphaIntensive_OnlyColor, "ExternalAlphaIntensive_OnlyColor", sizeof( "ExternalAlphaIntensive_OnlyColor" ) - 1},
            {&Consts::c_Debug, "Debug", sizeof( "Debug" ) - 1},
            {&Consts::c_ParticleIntensive, "ParticleIntensive", sizeof( "ParticleIntensive" ) - 1},
            {&Consts::c_ParticleBlend, "ParticleBlend", sizeof( "ParticleBlend" ) - 1},
            {&Consts::c_Accumulator, "Accumulator", sizeof( "Accumulator" ) - 1},
            {&Consts::c_ParticleEmitter, "ParticleEmitter", sizeof( "ParticleEmitter" ) - 1},
            {&Consts::c_ParticleEmitter2, "ParticleEmitter2", sizeof( "ParticleEmitter2" ) - 1},
            {&Consts::c_LayerCamera2D, "LayerCamera2D", sizeof( "LayerCamera2D" ) - 1},
            {&Consts::c_MovieSlot, "MovieSlot", sizeof( "MovieSlot" ) - 1},
            {&Consts::c_MovieSocketImage, "MovieSocketImage", sizeof( "MovieSocketImage" ) - 1},
            {&Consts::c_MovieSocketShape, "MovieSocketShape", sizeof( "MovieSocketShape" ) - 1},
            {&Consts::c_MovieSceneEffect, "MovieSceneEffect", sizeof( "MovieSceneEffect" ) - 1},
            {&Consts::c_MovieText, "MovieText", sizeof( "MovieText" ) - 1},
            {&Consts::c_MovieTextCenter, "MovieTextCenter", sizeof( "MovieTextCenter" ) - 1},
            {&Consts::c_MovieSprite, "MovieSprite", sizeof( "MovieSprite" ) - 1},
            {&Consts::c_MovieNullObject, "MovieNullObject", sizeof( "MovieNullObject" ) - 1},
            {&Consts::c_MovieEvent, "MovieEvent", sizeof( "MovieEvent" ) - 1},
            {&Consts::c_SoundId, "SoundId", sizeof( "SoundId" ) - 1},
            {&Consts::c_BlendingModeAdd, "BlendingModeAdd", sizeof( "BlendingModeAdd" ) - 1},
            {&Consts::c_BlendingModeNormal, "BlendingModeNormal", sizeof( "BlendingModeNormal" ) - 1},
            {&Consts::c_AccountEnumerator, "AccountEnumerator", sizeof( "AccountEnumerator" ) - 1},
            {&Consts::c_DefaultAccountID, "DefaultAccountID", sizeof( "DefaultAccountID" ) - 1},
            {&Consts::c_SelectAccountID, "SelectAccountID", sizeof( "SelectAccountID" ) - 1},
            {&Consts::c_Account, "Account", sizeof( "Account" ) - 1},
            {&Consts::c_binMovie, "binMovie", sizeof( "binMovie" ) - 1},
            {&Consts::c_aekMovie, "aekMovie", sizeof( "aekMovie" ) - 1},
            {&Consts::c_xmlToAekMovie, "xmlToAekMovie", sizeof( "xmlToAekMovie" ) - 1},
            {&Consts::c_Generic, "Generic", sizeof( "Generic" ) - 1},
            {&Consts::c_Fade, "Fade", sizeof( "Fade" ) - 1},
            {&Consts::c_memoryImage, "memoryImage", sizeof( "memoryImage" ) - 1},
            {&Consts::c_archiveImage, "archiveImage", sizeof( "archiveImage" ) - 1},
        };
    }

    // The constructor does no work; the members stay default-constructed until initialize.
    Consts::Consts()
    {
    }

    // Nothing to release by hand: the members are values destroyed with the object.
    Consts::~Consts()
    {
    }

    // Each call stringizes every row anew and overwrites the members, so a second call replaces
    // them and does not add to them.
    void Consts::initialize()
    {
        // A range-for over the array, so the row count comes from the array itself and no separate
        // count has to be kept in step.
        for( const ConstsDesc & desc : s_consts )
        {
            // this->* selects the row's member on this object. The stringize helper gets the text
            // and its length through this object's service provider.
            this->*desc.member = Helper::stringizeString( m_serviceProvider, desc.text, desc.length );
        }
    }
}
