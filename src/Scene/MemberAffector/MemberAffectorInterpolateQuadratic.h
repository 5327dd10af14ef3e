/*
 * Fixes ValueInterpolatorQuadratic as the interpolator of MemberAffectorInterpolate for any C, M
 * and T, adding nothing of its own.
 */
#pragma once

#include "Scene/MemberAffector/MemberAffectorInterpolate.h"
#include "Scene/ValueInterpolator/ValueInterpolatorQuadratic.h"

namespace Tavik
{
    template<class C, class M, class T>
    class MemberAffectorInterpolateQuadratic
        : public MemberAffectorInterpolate<C, M, T, ValueInterpolatorQuadratic>
    {
    };
}
