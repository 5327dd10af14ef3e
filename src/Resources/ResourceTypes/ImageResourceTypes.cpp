/*
 * Registers the six image-group resource types, image data, default, solid, multiply RGB and
 * alpha, subtract and the frame animation, each with a generator pooling 128 per block. The &&
 * chain stops at the first refusal: the types before it stay registered and the ones after it are
 * never tried.
 */
#include "Resources/ResourceTypes/ImageResourceTypes.h"

#include "Resources/ResourceTypes/ResourceTypeRegistration.h"

#include "Resources/ResourceAnimation/ResourceAnimation.h"
#include "Resources/ResourceImageData/ResourceImageData.h"
#include "Resources/ResourceImageDefault/ResourceImageDefault.h"
#include "Resources/ResourceImageMultiplyRGBAndAlpha/ResourceImageMultiplyRGBAndAlpha.h"
#include "Resources/ResourceImageSolid/ResourceImageSolid.h"
#include "Resources/ResourceImageSubstract/ResourceImageSubstract.h"

namespace Tavik
{
    bool registerImageResourceTypes( ServiceProviderInterface * _serviceProvider )
    {
        return Helper::addResourcePrototype<ResourceImageData>( _serviceProvider, "ResourceImageData" )
            && Helper::addResourcePrototype<ResourceImageDefault>( _serviceProvider, "ResourceImageDefault" )
            && Helper::addResourcePrototype<ResourceImageSolid>( _serviceProvider, "ResourceImageSolid" )
            && Helper::addResourcePrototype<ResourceImageMultiplyRGBAndAlpha>( _serviceProvider, "ResourceImageMultiplyRGBAndAlpha" )
            && Helper::addResourcePrototype<ResourceImageSubstract>( _serviceProvider, "ResourceImageSubstract" )
            && Helper::addResourcePrototype<ResourceAnimation>( _serviceProvider, "ResourceAnimation" );
    }
}
