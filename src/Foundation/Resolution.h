#pragma once

#include "Foundation/Math/vec2f.h"

#include <cstdint>

namespace Tavik
{
    // A size in pixels.
    class Resolution
    {
    public:
        Resolution();
        Resolution( uint32_t _width, uint32_t _height );

    public:
        void setWidth( uint32_t _width )
        {
            m_width = _width;
        }

        void setHeight( uint32_t _height )
        {
            m_height = _height;
        }

        uint32_t getWidth() const
        {
            return m_width;
        }

        uint32_t getHeight() const
        {
            return m_height;
        }

        // Width / height; the height must not be 0.
        float getAspectRatio() const;

        void calcSize( mt::vec2f & _size ) const;

        // This size divided by the other, per axis.
        void calcScale( const Resolution & _other, mt::vec2f & _scale ) const;

        bool operator == ( const Resolution & _other ) const;
        bool operator != ( const Resolution & _other ) const;

    private:
        uint32_t m_width;
        uint32_t m_height;
    };
}
