#pragma once

#include "Foundation/Factory/FactorablePtr.h"
#include "Foundation/PixelFormat.h"
#include "Foundation/Rect.h"
#include "Foundation/tessel/intrusive_ptr.h"

#include <cstdint>

namespace Tavik
{
    // A texture the render system made: its levels are filled through lock and unlock.
    class RenderImageInterface
        : public FactorablePtr
    {
    public:
        // 0 image, 1 dynamic image, 2 render target.
        virtual std::uint32_t getMode() const = 0;
        virtual std::uint32_t getWidth() const = 0;
        virtual std::uint32_t getHeight() const = 0;
        virtual std::uint32_t getChannels() const = 0;
        virtual std::uint32_t getDepth() const = 0;
        virtual PixelFormat getPixelFormat() const = 0;

        // The first byte of the rectangle of the level, with the bytes of one row in _pitch;
        // null when the level cannot be locked.
        virtual void * lock( std::int32_t * _pitch, std::uint32_t _level, const Rect & _rect, bool _readOnly ) = 0;
        // True when the level was unlocked.
        virtual bool unlock( std::uint32_t _level ) = 0;
    };

    typedef tessel::intrusive_ptr<RenderImageInterface> RenderImageInterfacePtr;
}
