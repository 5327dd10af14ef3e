/*
 * Registers one pooled generator for each resource class of the library with a registrar bound to
 * the category "Resource", the class name serving as the prototype name. Every generator carries
 * its own pool; all take 128 as the pool argument except playlists, which take 8. All twenty-one
 * adds run one after another, with no early exit in this function, and the outcome is whatever the
 * registrar reports afterwards.
 */
#include "Resources/ResourcePrototypes/ResourcePrototypes.h"

#include "Resources/ResourceAnimation/ResourceAnimation.h"
#include "Resources/ResourceCursorICO/ResourceCursorICO.h"
#include "Resources/ResourceCursorSystem/ResourceCursorSystem.h"
#include "Resources/ResourceEmitter/ResourceEmitter.h"
#include "Resources/ResourceEmitterContainer/ResourceEmitterContainer.h"
#include "Resources/ResourceFile/ResourceFile.h"
#include "Resources/ResourceHIT/ResourceHIT.h"
#include "Resources/ResourceImageData/ResourceImageData.h"
#include "Resources/ResourceImageDefault/ResourceImageDefault.h"
#include "Resources/ResourceImageMultiplyRGBAndAlpha/ResourceImageMultiplyRGBAndAlpha.h"
#include "Resources/ResourceImageSolid/ResourceImageSolid.h"
#include "Resources/ResourceImageSubstract/ResourceImageSubstract.h"
#include "Resources/ResourceInternalObject/ResourceInternalObject.h"
#include "Resources/ResourceModel3D/ResourceModel3D.h"
#include "Resources/ResourceMovie/ResourceMovie.h"
#include "Resources/ResourceParticle/ResourceParticle.h"
#include "Resources/ResourcePlaylist/ResourcePlaylist.h"
#include "Resources/ResourceShape/ResourceShape.h"
#include "Resources/ResourceSound/ResourceSound.h"
#include "Resources/ResourceVideo/ResourceVideo.h"
#include "Resources/ResourceWindow/ResourceWindow.h"
#include "Resources/ResourcePrototypeGenerator/ResourcePrototypeGenerator.h"

#include "Kernel/Prototype/PrototypeRegistrar.h"

namespace Tavik
{
    bool registerResourcePrototypes( ServiceProviderInterface * _serviceProvider )
    {
        // The registrar binds the provider and the category once, so each add below needs only the
        // generator type and the prototype name.
        PrototypeRegistrar registrar( _serviceProvider, "Resource" );

        // Start-up order; playlists, which the music plug-in plays, come last.
        registrar.add<ResourcePrototypeGenerator<ResourceAnimation, 128>>( "ResourceAnimation" );
        registrar.add<ResourcePrototypeGenerator<ResourceEmitterContainer, 128>>( "ResourceEmitterContainer" );
        registrar.add<ResourcePrototypeGenerator<ResourceEmitter, 128>>( "ResourceEmitter" );
        registrar.add<ResourcePrototypeGenerator<ResourceParticle, 128>>( "ResourceParticle" );
        registrar.add<ResourcePrototypeGenerator<ResourceImageData, 128>>( "ResourceImageData" );
        registrar.add<ResourcePrototypeGenerator<ResourceImageDefault, 128>>( "ResourceImageDefault" );
        registrar.add<ResourcePrototypeGenerator<ResourceImageSubstract, 128>>( "ResourceImageSubstract" );
        registrar.add<ResourcePrototypeGenerator<ResourceImageMultiplyRGBAndAlpha, 128>>( "ResourceImageMultiplyRGBAndAlpha" );
        registrar.add<ResourcePrototypeGenerator<ResourceImageSolid, 128>>( "ResourceImageSolid" );
        registrar.add<ResourcePrototypeGenerator<ResourceMovie, 128>>( "ResourceMovie" );
        registrar.add<ResourcePrototypeGenerator<ResourceModel3D, 128>>( "ResourceModel3D" );
        registrar.add<ResourcePrototypeGenerator<ResourceVideo, 128>>( "ResourceVideo" );
        registrar.add<ResourcePrototypeGenerator<ResourceSound, 128>>( "ResourceSound" );
        registrar.add<ResourcePrototypeGenerator<ResourceFile, 128>>( "ResourceFile" );
        registrar.add<ResourcePrototypeGenerator<ResourceWindow, 128>>( "ResourceWindow" );
        registrar.add<ResourcePrototypeGenerator<ResourceHIT, 128>>( "ResourceHIT" );
        registrar.add<ResourcePrototypeGenerator<ResourceShape, 128>>( "ResourceShape" );
        registrar.add<ResourcePrototypeGenerator<ResourceCursorICO, 128>>( "ResourceCursorICO" );
        registrar.add<ResourcePrototypeGenerator<ResourceCursorSystem, 128>>( "ResourceCursorSystem" );
        registrar.add<ResourcePrototypeGenerator<ResourceInternalObject, 128>>( "ResourceInternalObject" );
        // The second template argument is the N handed on to PoolPrototypeGenerator; playlists get
        // 8 where every other class gets 128.
        registrar.add<ResourcePrototypeGenerator<ResourcePlaylist, 8>>( "ResourcePlaylist" );

        // Checked only after every add has been attempted, so a caller learning of a failure still
        // has the other classes registered as far as the registrar allowed.
        return registrar.isSuccessful();
    }
}
