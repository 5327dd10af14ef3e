#include "Scene/Colorable/Colorable.h"

#include "Foundation/Math/equal.h"

namespace Tavik
{
    namespace
    {
        constexpr float s_transparentAlpha = 0.0001f;
    }

    void Colorable::setLocalColor( const ColourValue & _color )
    {
        // Compared at 8-bit precision through the packed words.
        if( m_localColor.getAsARGB() == _color.getAsARGB() )
        {
            return;
        }

        m_localColor = _color;

        this->invalidateColor();
    }

    void Colorable::setLocalAlpha( float _alpha )
    {
        if( mt::equal_f( m_localColor.getA(), _alpha ) == true )
        {
            return;
        }

        m_localColor.setA( _alpha );

        this->invalidateColor();
    }

    void Colorable::setPersonalColor( const ColourValue & _color )
    {
        if( m_personalColor.getAsARGB() == _color.getAsARGB() )
        {
            return;
        }

        m_personalColor = _color;

        this->_setPersonalColor( _color );

        this->invalidateColor();
    }

    void Colorable::setPersonalAlpha( float _alpha )
    {
        if( mt::equal_f( m_personalColor.getA(), _alpha ) == true )
        {
            return;
        }

        m_personalColor.setA( _alpha );

        this->_setPersonalAlpha( _alpha );

        this->invalidateColor();
    }

    void Colorable::invalidateColor()
    {
        m_invalidateColor = true;

        m_localTransparent = m_localColor.getA() < s_transparentAlpha;
        m_personalTransparent = m_personalColor.getA() < s_transparentAlpha;

        if( m_personalTransparentFlag != nullptr )
        {
            *m_personalTransparentFlag = m_personalTransparent;
        }

        this->_invalidateColor();
    }

    const ColourValue & Colorable::updateWorldColor( const ColourValue & _parentColor )
    {
        m_worldColor = m_localColor;
        m_invalidateColor = false;

        // Multiplying by white leaves the colour and its identity flag as they are.
        m_worldColor *= _parentColor;

        return m_worldColor;
    }

    void Colorable::_setPersonalColor( const ColourValue & _color )
    {
        (void)_color;
    }

    void Colorable::_setPersonalAlpha( float _alpha )
    {
        (void)_alpha;
    }

    void Colorable::_invalidateColor()
    {
    }
}
