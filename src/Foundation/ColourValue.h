#pragma once

#include <cstdint>

namespace Tavik
{
    // A colour as four floats (alpha first), each 0 to 1, with its packed ARGB form computed on
    // first use and cached until a float changes. Opaque white is flagged as identity, so that the
    // colour chain of nodes can skip multiplying by it.
    class ColourValue
    {
    public:
        ColourValue() noexcept
            : m_a( 1.f )
            , m_r( 1.f )
            , m_g( 1.f )
            , m_b( 1.f )
            , m_argb( 0xFFFFFFFFu )
            , m_invalidateARGB( false )
            , m_identity( true )
        {
        }

        ColourValue( float _a, float _r, float _g, float _b ) noexcept
            : m_a( _a )
            , m_r( _r )
            , m_g( _g )
            , m_b( _b )
            , m_argb( 0 )
            , m_invalidateARGB( true )
            , m_identity( false )
        {
        }

        explicit ColourValue( uint32_t _argb );

    public:
        void setA( float _a );
        void setR( float _r );
        void setG( float _g );
        void setB( float _b );

        float getA() const
        {
            return m_a;
        }

        float getR() const
        {
            return m_r;
        }

        float getG() const
        {
            return m_g;
        }

        float getB() const
        {
            return m_b;
        }

        // The packed colour: alpha in bits 24 to 31, red, green, blue below it.
        uint32_t getAsARGB() const;

        bool isIdentity() const
        {
            return m_identity;
        }

        // Pairwise product of the channels; multiplying by white changes nothing.
        ColourValue & operator *= ( const ColourValue & _other );
        ColourValue operator * ( const ColourValue & _other ) const;

    private:
        void updateARGB_() const;

    private:
        float m_a;
        float m_r;
        float m_g;
        float m_b;

        mutable uint32_t m_argb;
        mutable bool m_invalidateARGB;
        mutable bool m_identity;
    };
}
