#pragma once

#include "Scene/ValueInterpolator/ValueOperations.h"

namespace Tavik
{
    // A value moved at a constant speed with no end.
    template<class T>
    class ValueAccumulator
    {
    protected:
        ~ValueAccumulator() = default;

    public:
        // One step of _timing milliseconds into _out; true only when not running.
        virtual bool update( float _timing, T * _out ) = 0;
    };
}
