/*
 * Converts between the four float channels and the packed ARGB word, keeping the cached word and
 * the identity flag in step. Setters and multiplication mark the word stale, and getAsARGB
 * rebuilds it through updateARGB_, which also recomputes identity from the packed result.
 */
#include "Foundation/ColourValue.h"

namespace Tavik
{
    namespace
    {
        // 1/255 as the float the colours of files and packed values are scaled with.
        constexpr float s_oneOver255 = 0.003921569f;

        // Truncates channel x 255 toward zero and keeps the low 8 bits: values outside 0 to 1
        // wrap instead of clamping. Out of the 32-bit range the result is what the x86 conversion
        // yields (0x80000000), so the byte is 0 and nothing depends on undefined behaviour.
        uint32_t s_channelByte( float _value )
        {
            float scaled = _value * 255.0f;
            if( !(scaled > -2147483648.f && scaled < 2147483648.f) )
            {
                return 0;
            }

            int32_t truncated = static_cast<int32_t>(scaled);
            return static_cast<uint32_t>(truncated) & 0xFFu;
        }
    }

    ColourValue::ColourValue( uint32_t _argb )
        : m_argb( _argb )
        , m_invalidateARGB( false )
    {
        // Opaque white takes exact 1.0 channels rather than 255 x (1/255), and is marked identity
        // straight away.
        if( _argb == 0xFFFFFFFFu )
        {
            m_a = 1.f;
            m_r = 1.f;
            m_g = 1.f;
            m_b = 1.f;
            m_identity = true;
            return;
        }

        m_a = static_cast<float>((_argb >> 24) & 0xFFu) * s_oneOver255;
        m_r = static_cast<float>((_argb >> 16) & 0xFFu) * s_oneOver255;
        m_g = static_cast<float>((_argb >> 8) & 0xFFu) * s_oneOver255;
        m_b = static_cast<float>(_argb & 0xFFu) * s_oneOver255;
        m_identity = false;
    }

    void ColourValue::setA( float _a )
    {
        // Every setter clears identity, even when the value set is 1; it comes back only when
        // getAsARGB finds every byte of the packed word at 0xFF.
        m_a = _a;
        m_invalidateARGB = true;
        m_identity = false;
    }

    void ColourValue::setR( float _r )
    {
        m_r = _r;
        m_invalidateARGB = true;
        m_identity = false;
    }

    void ColourValue::setG( float _g )
    {
        m_g = _g;
        m_invalidateARGB = true;
        m_identity = false;
    }

    void ColourValue::setB( float _b )
    {
        m_b = _b;
        m_invalidateARGB = true;
        m_identity = false;
    }

    uint32_t ColourValue::getAsARGB() const
    {
        if( m_invalidateARGB == true )
        {
            this->updateARGB_();
        }

        return m_argb;
    }

    ColourValue & ColourValue::operator *= ( const ColourValue & _other )
    {
        // Only the other colour's identity is checked: multiplying white by a colour still does
        // the four products.
        if( _other.m_identity == true )
        {
            return *this;
        }

        m_a *= _other.m_a;
        m_r *= _other.m_r;
        m_g *= _other.m_g;
        m_b *= _other.m_b;
        m_invalidateARGB = true;
        m_identity = false;

        return *this;
    }

    ColourValue ColourValue::operator * ( const ColourValue & _other ) const
    {
        // Copies this colour, so the cached word and flags carry over, then multiplies the copy.
        ColourValue result( *this );
        result *= _other;
        return result;
    }

    void ColourValue::updateARGB_() const
    {
        // Channels truncate rather than round: 0.5 gives 127.5, stored as 127.
        uint32_t a = s_channelByte( m_a );
        uint32_t r = s_channelByte( m_r );
        uint32_t g = s_channelByte( m_g );
        uint32_t b = s_channelByte( m_b );

        m_argb = (a << 24) | (r << 16) | (g << 8) | b;
        m_invalidateARGB = false;
        // Identity follows the packed word: a channel of 1.003 (255.8, truncated to 255) still
        // counts as white.
        m_identity = (m_argb == 0xFFFFFFFFu);
    }
}
