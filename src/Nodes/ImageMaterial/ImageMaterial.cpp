/*
 * Chooses the render material for a node that draws an image. makeImageMaterial fetches the
 * constants and material services and picks a stage name by whether an alpha texture is given. It
 * then asks the material service for that stage with the image's wrap flags. updateSolidColor
 * tells callers when the node's opacity changed, so that they can remake the material.
 */
#include "Nodes/ImageMaterial/ImageMaterial.h"

#include "Resources/ResourceImage/ResourceImage.h"

#include "Scene/Node/Node.h"

#include "Interface/Render/EPrimitiveType.h"
#include "Interface/Render/RenderMaterialServiceInterface.h"

#include "Kernel/Consts/Consts.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    namespace
    {
        // Two textures are read unless the stage is a solid one. Additive blending is decided
        // first, then colour-only, which wins over solid. For example, no additive, colour kept,
        // an image without alpha and a solid node give c_SolidSprite with one texture.
        const tessel::const_string & s_stageWithAlphaTexture( const Consts * _consts, bool _blendAdd, bool _disableTextureColor, bool _isAlpha, bool _solid, std::uint32_t & _textureCount )
        {
            _textureCount = 2;

            if( _blendAdd == true )
            {
                if( _disableTextureColor == true )
                {
                    return _consts->c_ExternalAlphaIntensive_OnlyColor;
                }

                if( _isAlpha == false && _solid == true )
                {
                    _textureCount = 1;

                    return _consts->c_ParticleIntensive;
                }

                return _consts->c_ExternalAlphaIntensive;
            }

            if( _disableTextureColor == true )
            {
                return _consts->c_ExternalAlpha_OnlyColor;
            }

            if( _isAlpha == false && _solid == true )
            {
                _textureCount = 1;

                return _consts->c_SolidSprite;
            }

            return _consts->c_ExternalAlpha;
        }

        // This always reads one texture, and additive blending picks c_ParticleIntensive whatever
        // the other flags are.
        const tessel::const_string & s_stageWithoutAlphaTexture( const Consts * _consts, bool _blendAdd, bool _disableTextureColor, bool _isAlpha, bool _solid, std::uint32_t & _textureCount )
        {
            _textureCount = 1;

            if( _blendAdd == true )
            {
                return _consts->c_ParticleIntensive;
            }

            if( _disableTextureColor == true )
            {
                return _consts->c_OnlyColor;
            }

            if( _isAlpha == false && _solid == true )
            {
                return _consts->c_SolidSprite;
            }

            return _consts->c_BlendSprite;
        }
    }

    namespace Helper
    {
        bool updateSolidColor( Node * _node, bool & _solid )
        {
            bool solid = _node->isSolidColor();

            // Returns false when the opacity is unchanged, so a caller remakes its material only
            // on a change.
            if( _solid == solid )
            {
                return false;
            }

            _solid = solid;

            return true;
        }

        RenderMaterialInterfacePtr makeImageMaterial( ServiceProviderInterface * _serviceProvider, const ResourceImage * _image, const RenderTextureInterfacePtr * _textures, bool _blendAdd, bool _disableTextureColor, bool _solid, std::uint32_t & _textureCount )
        {
            // Set before the null checks, so a failed call still leaves a count of 1.
            _textureCount = 1;

            const Consts * consts = Helper::getService<Consts>( _serviceProvider );
            RenderMaterialServiceInterface * materialService = Helper::getService<RenderMaterialServiceInterface>( _serviceProvider );

            if( _image == nullptr || consts == nullptr || materialService == nullptr )
            {
                return nullptr;
            }

            // _textures must hold two entries; the second one, the alpha texture, selects the
            // stage table by being non-null.
            bool alphaTexture = _textures[1] != nullptr;

            const tessel::const_string & stage = alphaTexture == true
                ? s_stageWithAlphaTexture( consts, _blendAdd, _disableTextureColor, _image->isAlpha(), _solid, _textureCount )
                : s_stageWithoutAlphaTexture( consts, _blendAdd, _disableTextureColor, _image->isAlpha(), _solid, _textureCount );

            return materialService->getMaterial( stage, _image->isWrapU(), _image->isWrapV(), PT_TRIANGLELIST, _textureCount, _textures );
        }
    }
}
