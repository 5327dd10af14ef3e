#pragma once

#include "Scene/ValueInterpolator/ValueAccumulator.h"

namespace Tavik
{
    // Moves from a start value along a direction at a speed per millisecond until stopped. One
    // whose speed or direction is below 0.00001 does not run: its first update reports the end
    // with the start value.
    template<class T>
    class ValueAccumulateLinear
        : public ValueAccumulator<T>
    {
    public:
        ValueAccumulateLinear()
            : m_started( false )
            , m_totalTime( 0.f )
            , m_value( ValueOperations::zero<T>() )
            , m_speed( ValueOperations::zero<T>() )
        {
        }

    public:
        bool start( const T & _pos, const T & _dir, float _speed )
        {
            m_started = false;
            m_value = _pos;
            m_speed = ValueOperations::scale( _dir, _speed );
            m_totalTime = 0.f;

            if( _speed < ValueOperations::s_epsilon || ValueOperations::length( _dir ) < ValueOperations::s_epsilon )
            {
                return false;
            }

            m_started = true;

            return true;
        }

        bool isStarted() const
        {
            return m_started;
        }

        void stop()
        {
            m_started = false;
        }

        float getTotalTime() const
        {
            return m_totalTime;
        }

        const T & getSpeed() const
        {
            return m_speed;
        }

        bool update( float _timing, T * _out ) override
        {
            if( m_started == false )
            {
                *_out = m_value;

                return true;
            }

            m_totalTime += _timing;

            m_value = ValueOperations::add( m_value, ValueOperations::scale( m_speed, _timing ) );

            *_out = m_value;

            return false;
        }

    protected:
        bool m_started;
        float m_totalTime;
        T m_value;
        T m_speed;
    };
}
