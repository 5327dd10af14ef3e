/*
 * Holds a pixel width and height and derives float values from them: the aspect ratio, the size as
 * a vector and the per-axis ratio to another resolution; equality compares both sides.
 */
#include "Foundation/Resolution.h"

namespace Tavik
{
    Resolution::Resolution()
        : m_width( 0 )
        , m_height( 0 )
    {
    }

    Resolution::Resolution( uint32_t _width, uint32_t _height )
        : m_width( _width )
        , m_height( _height )
    {
    }

    float Resolution::getAspectRatio() const
    {
        return static_cast<float>(m_width) / static_cast<float>(m_height);
    }

    void Resolution::calcSize( mt::vec2f & _size ) const
    {
        _size.x = static_cast<float>(m_width);
        _size.y = static_cast<float>(m_height);
    }

    void Resolution::calcScale( const Resolution & _other, mt::vec2f & _scale ) const
    {
        // Example: 1920x1080 against 1280x720 gives a scale of 1.5 on both axes.
        _scale.x = static_cast<float>(m_width) / static_cast<float>(_other.m_width);
        _scale.y = static_cast<float>(m_height) / static_cast<float>(_other.m_height);
    }

    bool Resolution::operator == ( const Resolution & _other ) const
    {
        return m_width == _other.m_width && m_height == _other.m_height;
    }

    bool Resolution::operator != ( const Resolution & _other ) const
    {
        return !(*this == _other);
    }
}
