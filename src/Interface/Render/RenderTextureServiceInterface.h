#pragma once

#include "Interface/Kernel/ServiceInterface.h"
#include "Interface/Render/RenderImageInterface.h"
#include "Interface/Render/RenderTextureInterface.h"

#include "Foundation/tessel/const_string.h"
#include "Foundation/PixelFormat.h"

#include <cstdint>

namespace Tavik
{
    struct RenderTextureDebugInfo
    {
        std::uint32_t textureMemory;
        std::uint32_t textureCount;
    };

    // Makes textures from files, decoders and scratch, and caches file textures by name.
    class RenderTextureServiceInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "RenderTextureManager" )

    public:
        virtual bool initialize() = 0;
        virtual void finalize() = 0;

    public:
        // Cache, graveyard, prefetched decoder, then the file itself; null after a log line.
        virtual RenderTextureInterfacePtr loadTexture( const tessel::const_string & _fileGroup, const tessel::const_string & _fileName, const tessel::const_string & _codecType ) = 0;

        virtual RenderTextureInterfacePtr createRenderTexture( const RenderImageInterfacePtr & _image, std::uint32_t _mipmaps, std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels ) = 0;
        virtual RenderTextureInterfacePtr createTexture( std::uint32_t _mipmaps, std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _depth, PixelFormat _format ) = 0;
        virtual RenderTextureInterfacePtr createDynamicTexture( std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _depth, PixelFormat _format ) = 0;
        virtual RenderTextureInterfacePtr createRenderTargetTexture( std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _depth, PixelFormat _format ) = 0;

        virtual RenderTextureInterfacePtr getTexture( const tessel::const_string & _fileGroup, const tessel::const_string & _fileName ) const = 0;
        virtual bool hasTexture( const tessel::const_string & _fileGroup, const tessel::const_string & _fileName, RenderTextureInterfacePtr * _texture ) const = 0;

        virtual std::uint32_t getImageMemoryUse( std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _depth, PixelFormat _format ) const = 0;

        // Repeats the last column and row of the picture into the padding of a four-byte image.
        virtual void imageQuality_( const RenderTextureInterfacePtr & _texture, unsigned char * _data, std::uint32_t _pitch ) = 0;

        // Lists the texture under the group and name; the first texture under a key stays.
        virtual void cacheFileTexture( const tessel::const_string & _fileGroup, const tessel::const_string & _fileName, const RenderTextureInterfacePtr & _texture ) = 0;

        virtual bool saveImage( const RenderTextureInterfacePtr & _texture, const tessel::const_string & _fileGroup, const tessel::const_string & _codecType, const tessel::const_string & _fileName ) = 0;

        virtual void visitTexture( VisitorRenderTextureInterface * _visitor ) = 0;

        virtual const RenderTextureDebugInfo & getTextureDebugInfo() const = 0;
    };
}

SERVICE_EXTERN( RenderTextureManager, Tavik::RenderTextureServiceInterface )
