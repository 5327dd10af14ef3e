#pragma once

#include "Scene/MemberAffector/MemeberAffector.h"

namespace Tavik
{
    // Drives its target through an embedded interpolator I of T: the setter hears every value,
    // the last one included, so a finished affector leaves its target exactly at the end value.
    template<class C, class M, class T, template<class> class I>
    class MemberAffectorInterpolate
        : public MemeberAffector<C, M>
    {
    public:
        I<T> & getInterpolator()
        {
            return m_interpolator;
        }

    public:
        bool affect( float _timing ) override
        {
            return this->template affect_<T>( m_interpolator, _timing );
        }

        // The target keeps the value of the last update.
        void stop() override
        {
            this->stop_( m_interpolator );
        }

    protected:
        I<T> m_interpolator;
    };
}
