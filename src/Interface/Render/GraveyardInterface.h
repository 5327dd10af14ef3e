#pragma once

#include "Interface/Kernel/ServiceInterface.h"
#include "Interface/Render/RenderTextureInterface.h"

#include "Foundation/tessel/const_string.h"

namespace Tavik
{
    // Keeps the images of released file textures for a second of ticks, so that a texture
    // needed again soon is not decoded again.
    class GraveyardInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "Graveyard" )

    public:
        virtual bool initialize() = 0;
        virtual void finalize() = 0;

    public:
        // The milliseconds of one application tick.
        virtual void update( float _timing ) = 0;

    public:
        // Graves are kept by file group and name, as the texture cache keeps its textures.
        virtual void buryTexture( const tessel::const_string & _fileGroup, const tessel::const_string & _name, RenderTextureInterface * _texture ) = 0;
        // A new texture around the buried image, or null.
        virtual RenderTextureInterfacePtr resurrectTexture( const tessel::const_string & _fileGroup, const tessel::const_string & _name ) = 0;
    };
}

SERVICE_EXTERN( Graveyard, Tavik::GraveyardInterface )
