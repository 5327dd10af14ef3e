#pragma once

#include "Scene/ValueInterpolator/ValueOperations.h"

namespace Tavik
{
    // Values of a quantity running from a start to an end value over a fixed time, one step per
    // update. A start whose time or distance is below 0.00001 does not run: its first update
    // reports the end at once.
    template<class T>
    class ValueInterpolator
    {
    public:
        ValueInterpolator()
            : m_started( false )
            , m_elapsed( 0.f )
            , m_value1( ValueOperations::zero<T>() )
            , m_value2( ValueOperations::zero<T>() )
            , m_prev( ValueOperations::zero<T>() )
            , m_delta( ValueOperations::zero<T>() )
            , m_duration( 0.f )
        {
        }

    protected:
        ~ValueInterpolator() = default;

    public:
        // One step of _timing milliseconds into _out; true once the end is reached, and _out
        // is then the end value.
        virtual bool update( float _timing, T * _out ) = 0;

    public:
        bool isStarted() const
        {
            return m_started;
        }

        // Cut short: the next update reports the end.
        void stop()
        {
            m_started = false;
        }

        float getElapsed() const
        {
            return m_elapsed;
        }

        float getDuration() const
        {
            return m_duration;
        }

        const T & getDelta() const
        {
            return m_delta;
        }

    protected:
        // The common steps of every kind's start; started when time and distance allow it.
        bool start_( const T & _value1, const T & _value2, float _time )
        {
            m_started = false;
            m_elapsed = 0.f;
            m_value1 = _value1;
            m_value2 = _value2;
            m_prev = _value1;
            m_delta = ValueOperations::zero<T>();
            m_duration = _time * 1000.f;

            if( _time < ValueOperations::s_epsilon )
            {
                return false;
            }

            m_started = ValueOperations::apart( _value1, _value2 );

            return m_started;
        }

        // The common step; _valueAt gives the kind's value at an elapsed time.
        template<class F>
        bool step_( float _timing, T * _out, F _valueAt )
        {
            if( m_started == false )
            {
                *_out = m_value2;

                return true;
            }

            float t = m_elapsed + _timing;

            if( t > m_duration )
            {
                *_out = m_value2;
                m_delta = ValueOperations::sub( m_value2, m_prev );
                m_duration = 0.f;
                m_elapsed = 0.f;
                m_started = false;

                return true;
            }

            m_elapsed = t;

            T value = _valueAt( t );

            m_delta = ValueOperations::sub( value, m_prev );
            m_prev = value;

            *_out = value;

            return false;
        }

    protected:
        bool m_started;
        float m_elapsed;
        T m_value1;
        T m_value2;
        T m_prev;
        T m_delta;
        float m_duration;
    };
}
