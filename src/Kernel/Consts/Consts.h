/*
 * Declares the Consts service: 96 public const_string members, one per name. initialize fills them
 * all together from the table in Consts.cpp, and other code then reads them as plain fields.
 */
#pragma once

#include "Interface/Kernel/ServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Foundation/tessel/const_string.h"

namespace Tavik
{
    // Names that many subsystems compare against: node, layer and resource types, render stages,
    // movie layer types, file-group kinds, account keys, codec names. Each is stringized once;
    // users read the members directly and compare their own names with them.
    class Consts
        : public ServiceBase<ServiceInterface>
    {
        // The service name under which the provider knows this object.
        SERVICE_DECLARE( "Consts" )

    public:
        Consts();
        ~Consts() override;

    public:
        // Fills the members through the stringize service of this object's provider; until then
        // every member is the empty string.
        void initialize();

    public:
        // Every member below needs its own row in the table in Consts.cpp; without one, initialize
        // never writes it. Most texts equal the member name without the c_ prefix.
        tessel::const_string c_dir;
        tessel::const_string c_pak;
        tessel::const_string c_zip;
        tessel::const_string c_memory;
        tessel::const_string c_eng;
        tessel::const_string c_Main;
        tessel::const_string c_Homeless;
        tessel::const_string c_Node;
        tessel::const_string c_Game;
        tessel::const_string c_Default;
        tessel::const_string c_Entity;
        tessel::const_string c_Arrow;
        tessel::const_string c_Scene;
        tessel::const_string c_Layer2D;
        tessel::const_string c_Layer2DParallax;
        tessel::const_string c_Layer2DIsometric;
        tessel::const_string c_HotSpot;
        tessel::const_string c_HotSpotImage;
        tessel::const_string c_HotSpotShape;
        tessel::const_string c_Point;
        tessel::const_string c_Window;
        tessel::const_string c_Image;
        tessel::const_string c_Video;
        tessel::const_string c_MovieInternalObject;
        tessel::const_string c_Sound;
        tessel::const_string c_Movie;
        tessel::const_string c_SubMovie;
        // Lower-case text, "user", like c_dir through c_eng and c_memoryImage.
        tessel::const_string c_user;
        tessel::const_string c_WhitePixel;
        tessel::const_string c_Resource;
        tessel::const_string c_ResourceSound;
        tessel::const_string c_ResourceImageInAtlasDefault;
        tessel::const_string c_ResourceImageInAtlasCombineRGBAndAlpha;
        tessel::const_string c_ResourceImageSolid;
        tessel::const_string c_ResourceImageDefault;
        tessel::const_string c_ResourceImageDynamic;
        // Text "ResourceHotspotImage" with a lower-case s, unlike c_HotSpotImage's "HotSpotImage";
        // the two are different names.
        tessel::const_string c_ResourceHotspotImage;
        tessel::const_string c_ResourceImage;
        tessel::const_string c_ResourceAnimation;
        tessel::const_string c_ResourceInternalObject;
        tessel::const_string c_ResourceMovie;
        tessel::const_string c_ResourceHIT;
        tessel::const_string c_ResourceVideo;
        tessel::const_string c_ResourceEmitterContainer;
        tessel::const_string c_CreateImage;
        tessel::const_string c_CreateTarget;
        tessel::const_string c_CreateTexture;
        tessel::const_string c_Sprite;
        tessel::const_string c_Mesh2D;
        tessel::const_string c_Animation;
        tessel::const_string c_RenderViewport;
        tessel::const_string c_Camera2D;
        tessel::const_string c_Camera3D;
        tessel::const_string c_TextField;
        // Its text is "__CONSOLE_FONT__", not "CONSOLE_FONT": the row in Consts.cpp spells it with
        // the surrounding underscores.
        tessel::const_string c_CONSOLE_FONT;
        tessel::const_string c_SoundEmitter;
        tessel::const_string c_RigidBody2D;
        tessel::const_string c_WorldPhysObject;
        tessel::const_string c_NullTexture;
        tessel::const_string c_BlendSprite;
        tessel::const_string c_SolidSprite;
        tessel::const_string c_OnlyColor;
        tessel::const_string c_ExternalAlpha;
        // The text keeps the underscore, "ExternalAlpha_OnlyColor", matching the member name after
        // c_.
        tessel::const_string c_ExternalAlpha_OnlyColor;
        tessel::const_string c_ExternalAlphaIntensive;
        tessel::const_string c_ExternalAlphaIntensive_OnlyColor;
        tessel::const_string c_Debug;
        tessel::const_string c_ParticleIntensive;
        tessel::const_string c_ParticleBlend;
        tessel::const_string c_Accumulator;
        tessel::const_string c_ParticleEmitter;
        // A separate name with its own text, "ParticleEmitter2", filled by its own row, apart from
        // c_ParticleEmitter.
        tessel::const_string c_ParticleEmitter2;
        tessel::const_string c_LayerCamera2D;
        tessel::const_string c_MovieSlot;
        tessel::const_string c_MovieSocketImage;
        tessel::const_string c_MovieSocketShape;
        tessel::const_string c_MovieSceneEffect;
        tessel::const_string c_MovieText;
        tessel::const_string c_MovieTextCenter;
        tessel::const_string c_MovieSprite;
        tessel::const_string c_MovieNullObject;
        tessel::const_string c_MovieEvent;
        tessel::const_string c_SoundId;
        tessel::const_string c_BlendingModeAdd;
        tessel::const_string c_BlendingModeNormal;
        tessel::const_string c_AccountEnumerator;
        tessel::const_string c_DefaultAccountID;
        tessel::const_string c_SelectAccountID;
        tessel::const_string c_Account;
        // Text "binMovie"; it and the two members after it keep the lower-case first letter of
        // their names.
        tessel::const_string c_binMovie;
        tessel::const_string c_aekMovie;
        tessel::const_string c_xmlToAekMovie;
        tessel::const_string c_Generic;
        tessel::const_string c_Fade;
        tessel::const_string c_memoryImage;
        // Public and writable, yet the class itself assigns the members only in initialize.
        // Writing one elsewhere changes the name that every reader compares with.
        tessel::const_string c_archiveImage;
    };
}

// Declares the accessor for the Consts service, typed as the concrete class so callers reach the
// members directly.
SERVICE_EXTERN( Consts, Tavik::Consts )
