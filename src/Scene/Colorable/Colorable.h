#pragma once

#include "Foundation/ColourValue.h"

namespace Tavik
{
    // Personal colour (the node's own drawing only), local colour (inherited by the subtree) and
    // the cached world colour.
    class Colorable
    {
    public:
        Colorable() noexcept
            : m_invalidateColor( false )
            , m_localTransparent( false )
            , m_personalTransparent( false )
            , m_personalColor( 1.f, 1.f, 1.f, 1.f )
            , m_localColor( 1.f, 1.f, 1.f, 1.f )
            , m_worldColor( 1.f, 1.f, 1.f, 1.f )
            , m_personalTransparentFlag( nullptr )
        {
        }

    public:
        void setLocalColor( const ColourValue & _color );
        const ColourValue & getLocalColor() const
        {
            return m_localColor;
        }

        void setLocalAlpha( float _alpha );
        float getLocalAlpha() const
        {
            return m_localColor.getA();
        }

        void setPersonalColor( const ColourValue & _color );
        const ColourValue & getPersonalColor() const
        {
            return m_personalColor;
        }

        void setPersonalAlpha( float _alpha );
        float getPersonalAlpha() const
        {
            return m_personalColor.getA();
        }

        bool isLocalTransparent() const
        {
            return m_localTransparent;
        }

        bool isPersonalTransparent() const
        {
            return m_personalTransparent;
        }

        bool isInvalidateColor() const
        {
            return m_invalidateColor;
        }

    public:
        void invalidateColor();
        const ColourValue & updateWorldColor( const ColourValue & _parentColor );

    protected:
        virtual void _setPersonalColor( const ColourValue & _color );
        virtual void _setPersonalAlpha( float _alpha );
        virtual void _invalidateColor();

    protected:
        ~Colorable() = default;

    protected:
        // _flag follows m_personalTransparent from now on, so that the owner's walks can read
        // it beside their other state.
        void followPersonalTransparent_( bool * _flag )
        {
            m_personalTransparentFlag = _flag;

            *m_personalTransparentFlag = m_personalTransparent;
        }

    protected:
        // The node's walks read m_personalTransparent through the flag that follows it.
        bool m_invalidateColor;
        bool m_localTransparent;
        bool m_personalTransparent;

        ColourValue m_personalColor;
        ColourValue m_localColor;
        ColourValue m_worldColor;

        bool * m_personalTransparentFlag;
    };
}
