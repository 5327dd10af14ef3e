/*
 * Keeps a node's colours. The setters compare the new value against the current one and return
 * early when nothing changes. Otherwise they build the colour storage on first use, store the
 * value and call invalidateColor. invalidateColor recomputes the two transparency flags, copies
 * the personal one to the followed flag and calls the node type's hook. updateWorldColor later
 * rebuilds the world colour from the local colour and the parent's colour.
 */
#include "Scene/Colorable/Colorable.h"

#include "Foundation/Math/equal.h"

#include <new>

namespace Tavik
{
    namespace
    {
        // Any alpha below this counts as transparent. For example, 0.00005 sets the transparent
        // flag, while 0.001 does not.
        constexpr float s_transparentAlpha = 0.0001f;

        ColourValue s_makeWhite()
        {
            ColourValue white( 1.f, 1.f, 1.f, 1.f );

            // Packed now, so that reading the shared colour never writes it.
            white.getAsARGB();

            return white;
        }
    }

    // Built once before use, so every object that has not yet made its colours reads this shared
    // white.
    const ColourValue Colorable::s_white = s_makeWhite();

    // The constructor leaves the union members unconstructed, so this must run before the first
    // write to any of them. The m_colorMade check makes sure that happens once.
    void Colorable::makeColor_()
    {
        if( m_colorMade == true )
        {
            return;
        }

        ::new( &m_personalColor ) ColourValue( 1.f, 1.f, 1.f, 1.f );
        ::new( &m_localColor ) ColourValue( 1.f, 1.f, 1.f, 1.f );
        ::new( &m_worldColor ) ColourValue( 1.f, 1.f, 1.f, 1.f );

        m_colorMade = true;
    }

    void Colorable::setLocalColor( const ColourValue & _color )
    {
        // Compared at 8-bit precision through the packed words.
        if( this->getLocalColor().getAsARGB() == _color.getAsARGB() )
        {
            return;
        }

        // Reached only when the value differs from the current one. Setting opaque white on a new
        // object therefore returns above and never builds the colours.
        this->makeColor_();

        m_localColor = _color;

        this->invalidateColor();
    }

    void Colorable::setLocalAlpha( float _alpha )
    {
        // Compared within a tolerance rather than exactly, so tiny float changes do not invalidate
        // the subtree.
        if( mt::equal_f( this->getLocalAlpha(), _alpha ) == true )
        {
            return;
        }

        this->makeColor_();

        m_localColor.setA( _alpha );

        this->invalidateColor();
    }

    void Colorable::setPersonalColor( const ColourValue & _color )
    {
        if( this->getPersonalColor().getAsARGB() == _color.getAsARGB() )
        {
            return;
        }

        this->makeColor_();

        m_personalColor = _color;

        // The hook sees the new personal colour before invalidateColor recomputes the transparency
        // flags. The local colour has no such hook.
        this->_setPersonalColor( _color );

        this->invalidateColor();
    }

    void Colorable::setPersonalAlpha( float _alpha )
    {
        if( mt::equal_f( this->getPersonalAlpha(), _alpha ) == true )
        {
            return;
        }

        this->makeColor_();

        m_personalColor.setA( _alpha );

        this->_setPersonalAlpha( _alpha );

        this->invalidateColor();
    }

    void Colorable::invalidateColor()
    {
        m_invalidateColor = true;

        m_localTransparent = this->getLocalAlpha() < s_transparentAlpha;
        m_personalTransparent = this->getPersonalAlpha() < s_transparentAlpha;

        // The follower is set only through followPersonalTransparent_; until then it is null and
        // only the member flag changes.
        if( m_personalTransparentFlag != nullptr )
        {
            *m_personalTransparentFlag = m_personalTransparent;
        }

        this->_invalidateColor();
    }

    const ColourValue & Colorable::updateWorldColor( const ColourValue & _parentColor )
    {
        this->makeColor_();

        // The personal colour plays no part; the world colour is the local colour times the
        // parent's colour.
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
