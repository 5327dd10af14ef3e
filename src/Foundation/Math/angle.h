#pragma once

#include "Foundation/Math/vec2f.h"

namespace mt
{
    // Single precision on purpose: games were tuned to these exact constants and steps.
    constexpr float constant_pi = 3.1415927f;
    constexpr float constant_half_pi = 1.5707964f;
    constexpr float constant_two_pi = 6.2831855f;
    constexpr float constant_inv_two_pi = 0.15915494f;

    // The angle (radians) wrapped into [0, 2π] in two steps: a negative angle, then one above 2π.
    float angle_norm( float _angle );

    // The shortest signed turn from _from to _to (radians, wrapped first), in [-π, π]. A turn
    // of exactly π counts as positive when the wrapped _from is the smaller.
    float angle_length( float _from, float _to );

    // The wrapped pair between which a straight interpolation takes the shorter way round:
    // _outTo may leave [0, 2π] by one turn.
    void angle_correct_interpolate_from_to( float _from, float _to, float & _outFrom, float & _outTo );

    // _a − _b in degrees, brought into (−180, 180].
    float angle_delta_deg( float _a, float _b );

    // The angle of a direction against the x axis: below it (positive y) negative; 0 for a
    // direction shorter than 0.00001.
    float signed_angle( const vec2f & _v );

    // Parabolic approximations, within about 0.0011 of the true values.
    float sinf_fast( float _x );
    float cosf_fast( float _x );
}
