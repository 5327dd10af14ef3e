/*
 * Names the accumulate affector with ValueAccumulateLinear as its accumulator and adds nothing
 * else.
 */
#pragma once

#include "Scene/MemberAffector/MemberAffectorAccumulate.h"
#include "Scene/ValueInterpolator/ValueAccumulateLinear.h"

namespace Tavik
{
    template<class C, class M, class T>
    class MemberAffectorAccumulateLinear
        : public MemberAffectorAccumulate<C, M, T, ValueAccumulateLinear>
    {
    };
}
