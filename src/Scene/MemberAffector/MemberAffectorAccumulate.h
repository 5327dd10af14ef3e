#pragma once

#include "Scene/MemberAffector/MemeberAffector.h"

namespace Tavik
{
    // Drives its target through an embedded accumulator A of T, which never ends by itself.
    template<class C, class M, class T, template<class> class A>
    class MemberAffectorAccumulate
        : public MemeberAffector<C, M>
    {
    public:
        A<T> & getAccumulator()
        {
            return m_accumulator;
        }

    public:
        bool affect( float _timing ) override
        {
            return this->template affect_<T>( m_accumulator, _timing );
        }

        void stop() override
        {
            this->stop_( m_accumulator );
        }

    protected:
        A<T> m_accumulator;
    };
}
