#pragma once

#include "Interface/Kernel/ServiceInterface.h"
#include "Interface/Render/RenderMaterialInterface.h"

#include "Foundation/tessel/const_string.h"

#include <cstdint>

namespace Tavik
{
    // Keeps the named render stages and hands out shared materials.
    class RenderMaterialServiceInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "RenderMaterialManager" )

    public:
        virtual bool initialize() = 0;
        virtual void finalize() = 0;

    public:
        // Has no behaviour; nothing calls it.
        virtual void * reservedOperation( void * _first, void * _second ) = 0;

        // The material of that stage copy, primitive type and textures: the same object while
        // one reference to it lives. Null for a stage name that was never created.
        virtual RenderMaterialInterfacePtr getMaterial( const tessel::const_string & _stageName, bool _wrapU, bool _wrapV, std::uint32_t _primitiveType, std::uint32_t _textureCount, const RenderTextureInterfacePtr * _textures ) = 0;
    };
}

SERVICE_EXTERN( RenderMaterialManager, Tavik::RenderMaterialServiceInterface )
