#pragma once

#include "Interface/Render/RenderImageInterface.h"

#include "Foundation/tessel/const_string.h"
#include "Foundation/Factory/FactorablePtr.h"
#include "Foundation/Rect.h"
#include "Foundation/tessel/intrusive_ptr.h"

#include <cstdint>

namespace Tavik
{
    // A device image with its logical size: the image is a power of two on each side, the
    // texture knows which part of it holds the picture and the coordinates that cover it.
    class RenderTextureInterface
        : public FactorablePtr
    {
    public:
        // Lets go of the image; the texture draws nothing afterwards.
        virtual void release() = 0;

        virtual const RenderImageInterfacePtr & getImage() const = 0;

        virtual std::uint32_t getId() const = 0;

        virtual const Rect & getRect() const = 0;
        virtual const Rect & getHWRect() const = 0;

        // Left u, top v, right u, bottom v of the logical part.
        virtual const float * getUV() const = 0;

        // The cache key: the file group and the file name, both empty for textures that were
        // not loaded or cached by name.
        virtual void setFileGroup( const tessel::const_string & _fileGroup ) = 0;
        virtual const tessel::const_string & getFileGroup() const = 0;
        virtual void setFileName( const tessel::const_string & _fileName ) = 0;
        virtual const tessel::const_string & getFileName() const = 0;

        virtual std::uint32_t getMipmaps() const = 0;
        virtual std::uint32_t getWidth() const = 0;
        virtual std::uint32_t getHeight() const = 0;
        virtual std::uint32_t getChannels() const = 0;

        // The image's lock of one level, null when it cannot be locked.
        virtual unsigned char * lock( std::int32_t * _pitch, std::uint32_t _level, const Rect & _rect, bool _readOnly ) = 0;
        virtual void unlock( std::uint32_t _level ) = 0;

        // Bytes the device image takes.
        virtual std::uint32_t getMemoryUse() const = 0;
    };

    typedef tessel::intrusive_ptr<RenderTextureInterface> RenderTextureInterfacePtr;

    class VisitorRenderTextureInterface
    {
    public:
        virtual void visitRenderTexture( RenderTextureInterface * _texture ) = 0;

    protected:
        ~VisitorRenderTextureInterface() = default;
    };
}
