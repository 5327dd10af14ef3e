/*
 * Declares the texture service that sits on RenderSystemInterface. Textures come from a file
 * through an image decoder, from an existing render image, or empty with given sides, channels,
 * depth and pixel format. File textures are listed in m_textures under their group and name, which
 * getTexture, hasTexture and cacheFileTexture work against. The texture objects themselves come
 * from the pooled factory store. The list holds only plain pointers, so an entry must never
 * outlive the texture it points to.
 */
#pragma once

#include "Interface/Render/RenderTextureServiceInterface.h"
#include "Interface/Render/RenderSystemInterface.h"
#include "Interface/Codec/ImageCodecInterface.h"

#include "Services/RenderTexture/RenderTexture.h"

#include "Foundation/Factory/FactoryPoolStore.h"
#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Foundation/tessel/stl_allocator.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    // Makes textures from files, decoders and scratch, and keeps the file textures by file
    // group and name while they live; a released file texture's image goes to the graveyard.
    class RenderTextureManager
        : public ServiceBase<RenderTextureServiceInterface>
    {
    public:
        RenderTextureManager();
        ~RenderTextureManager() override;

    public:
        bool initialize() override;
        void finalize() override;

    public:
        RenderTextureInterfacePtr loadTexture( const tessel::const_string & _fileGroup, const tessel::const_string & _fileName, const tessel::const_string & _codecType ) override;

        RenderTextureInterfacePtr createRenderTexture( const RenderImageInterfacePtr & _image, std::uint32_t _mipmaps, std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels ) override;
        RenderTextureInterfacePtr createTexture( std::uint32_t _mipmaps, std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _depth, PixelFormat _format ) override;
        RenderTextureInterfacePtr createDynamicTexture( std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _depth, PixelFormat _format ) override;
        RenderTextureInterfacePtr createRenderTargetTexture( std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _depth, PixelFormat _format ) override;

        RenderTextureInterfacePtr getTexture( const tessel::const_string & _fileGroup, const tessel::const_string & _fileName ) const override;
        // Answers presence and, through _texture, also hands back the found texture in the same
        // lookup.
        bool hasTexture( const tessel::const_string & _fileGroup, const tessel::const_string & _fileName, RenderTextureInterfacePtr * _texture ) const override;

        std::uint32_t getImageMemoryUse( std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _depth, PixelFormat _format ) const override;

        // Works on the pixel rows in _data for the given texture, where each row starts _pitch
        // bytes after the previous one.
        void imageQuality_( const RenderTextureInterfacePtr & _texture, unsigned char * _data, std::uint32_t _pitch ) override;

        void cacheFileTexture( const tessel::const_string & _fileGroup, const tessel::const_string & _fileName, const RenderTextureInterfacePtr & _texture ) override;

        bool saveImage( const RenderTextureInterfacePtr & _texture, const tessel::const_string & _fileGroup, const tessel::const_string & _codecType, const tessel::const_string & _fileName ) override;

        void visitTexture( VisitorRenderTextureInterface * _visitor ) override;

        const RenderTextureDebugInfo & getTextureDebugInfo() const override;

    protected:
        ImageDecoderInterfacePtr createImageDecoder_( const tessel::const_string & _fileGroup, const tessel::const_string & _fileName, const tessel::const_string & _codecType );
        RenderTextureInterfacePtr createTextureFromDecoder_( const ImageDecoderInterfacePtr & _decoder );
        bool loadTextureImageData( const RenderTextureInterfacePtr & _texture, const Rect & _rect, const ImageDecoderInterfacePtr & _decoder );

        void onRenderTextureDestroy_( RenderTexture * _texture );

        // The device size and format of a request: sides raised to powers of two, and for
        // format 0 the format and channels the device offers for the channel count.
        void calcDeviceImage_( std::uint32_t & _width, std::uint32_t & _height, std::uint32_t & _channels, PixelFormat & _format ) const;

    protected:
        // One listed file texture. The group and name pair is the key that findTexture_ matches,
        // and the plain pointer adds no reference, so the entry alone never keeps its texture
        // alive.
        struct TextureEntry
        {
            tessel::const_string fileGroup;
            tessel::const_string fileName;
            RenderTexture * texture;
        };

        // A std::vector: erasing an entry invalidates iterators at and after it, so an iterator
        // from findTexture_ must not be used across an erase.
        typedef std::vector<TextureEntry, tessel::stl_allocator<TextureEntry>> TVectorTextures;

        // getTexture and hasTexture are const and can only reach the const overload; this one
        // yields an iterator through which the entry can be changed or erased.
        TVectorTextures::iterator findTexture_( const tessel::const_string & _fileGroup, const tessel::const_string & _fileName );
        TVectorTextures::const_iterator findTexture_( const tessel::const_string & _fileGroup, const tessel::const_string & _fileName ) const;

    protected:
        RenderSystemInterface * m_renderSystem;

        TVectorTextures m_textures;

        // Pooled factory store that the RenderTexture objects are made from.
        FactoryPoolStore<RenderTexture, 128> m_factoryTextures;

        std::uint32_t m_enumerator;

        RenderTextureDebugInfo m_debugInfo;

        bool m_supportA8;
        bool m_supportR8G8B8;
    };
}
