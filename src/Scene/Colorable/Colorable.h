#pragma once

#include "Foundation/ColourValue.h"

namespace Tavik
{
    // Personal colour (the node's own drawing only), local colour (inherited by the subtree) and
    // the cached world colour.
    // The three colours are made on first change: until then each is opaque white, and every
    // reader goes through m_colorMade, so a new object writes none of them. They come first,
    // right after the virtual table, so that a node keeps them in a line of their own that
    // making it leaves alone.
    class Colorable
    {
    public:
        Colorable() noexcept
            : m_personalTransparentFlag( nullptr )
            , m_invalidateColor( false )
            , m_localTransparent( false )
            , m_personalTransparent( false )
            , m_colorMade( false )
        {
        }

    public:
        void setLocalColor( const ColourValue & _color );
        const ColourValue & getLocalColor() const
        {
            return m_colorMade == true ? m_localColor : s_white;
        }

        void setLocalAlpha( float _alpha );
        float getLocalAlpha() const
        {
            return this->getLocalColor().getA();
        }

        void setPersonalColor( const ColourValue & _color );
        const ColourValue & getPersonalColor() const
        {
            return m_colorMade == true ? m_personalColor : s_white;
        }

        void setPersonalAlpha( float _alpha );
        float getPersonalAlpha() const
        {
            return this->getPersonalColor().getA();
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

        // The world colour last made by updateWorldColor.
        const ColourValue & getWorldColorMade_() const
        {
            return m_colorMade == true ? m_worldColor : s_white;
        }

    private:
        void makeColor_();

    private:
        // What every colour is until it is first changed.
        static const ColourValue s_white;

        union
        {
            ColourValue m_personalColor;
        };

        union
        {
            ColourValue m_localColor;
        };

        union
        {
            ColourValue m_worldColor;
        };

        bool * m_personalTransparentFlag;

    protected:
        // The node's walks read m_personalTransparent through the flag that follows it.
        bool m_invalidateColor;
        bool m_localTransparent;
        bool m_personalTransparent;

    private:
        bool m_colorMade;
    };
}
