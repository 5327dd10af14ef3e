#pragma once

#include "Interface/Render/RenderMaterialInterface.h"
#include "Interface/Render/RenderTextureInterface.h"

#include <cstdint>

namespace Tavik
{
    class ServiceProviderInterface;
    class ResourceImage;
    class Node;

    namespace Helper
    {
        // The material of a node that draws _image through _textures (the image's texture and
        // its alpha texture). The stage follows from the alpha texture, the node's additive and
        // colour-only flags, the image's alpha and whether the node is opaque: an opaque node
        // whose image has no alpha draws solid with the one texture. _textureCount gets how many
        // of the two textures the stage reads. Null when the stage does not exist.
        // Takes the node's opacity into _solid; true when it changed, and so must the material.
        bool updateSolidColor( Node * _node, bool & _solid );

        RenderMaterialInterfacePtr makeImageMaterial( ServiceProviderInterface * _serviceProvider, const ResourceImage * _image, const RenderTextureInterfacePtr * _textures, bool _blendAdd, bool _disableTextureColor, bool _solid, std::uint32_t & _textureCount );
    }
}
