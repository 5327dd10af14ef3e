/*
 * Moves a value in a straight line from start to end over the duration; the formula is handed to
 * the base class's step_, which also handles the end.
 */
#pragma once

#include "Scene/ValueInterpolator/ValueInterpolator.h"

namespace Tavik
{
    // Along the straight line from start to end.
    template<class T>
    class ValueInterpolatorLinear
        : public ValueInterpolator<T>
    {
    public:
        ValueInterpolatorLinear()
            : m_invDuration( 0.f )
        {
        }

    public:
        // _time in seconds.
        bool start( const T & _value1, const T & _value2, float _time )
        {
            if( this->start_( _value1, _value2, _time ) == false )
            {
                return false;
            }

            // m_duration is in milliseconds: a 2-second start gives 2000 and a factor of 0.0005,
            // so going from 0 to 10, t = 500 yields 0 + 10 * 0.0005 * 500 = 2.5.
            m_invDuration = 1.f / this->m_duration;

            return true;
        }

        bool update( float _timing, T * _out ) override
        {
            return this->step_( _timing, _out, [this]( float _t )
            {
                T step = ValueOperations::scale( ValueOperations::sub( this->m_value2, this->m_value1 ), m_invDuration );

                return ValueOperations::add( this->m_value1, ValueOperations::scale( step, _t ) );
            } );
        }

    protected:
        float m_invDuration;
    };
}
