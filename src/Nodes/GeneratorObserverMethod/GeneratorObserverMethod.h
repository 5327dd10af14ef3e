#pragma once

#include "Interface/Kernel/Observer.h"

namespace Tavik
{
    // An observer of a two-argument notification that calls a member function of its target,
    // through the target's table when the member is virtual. The target is not owned.
    template<class A, class B, class C, class M>
    class ObserverMethod2
        : public Observer2<A, B>
    {
    public:
        ObserverMethod2( C * _self, M _method )
            : m_self( _self )
            , m_method( _method )
        {
        }

    public:
        void notify( A _a, B _b ) override
        {
            (m_self->*m_method)( _a, _b );
        }

    protected:
        C * m_self;
        M m_method;
    };

    // The one kind of window-mode observer the nodes make: (fullscreen, resolution) handed to
    // a member of the node. The notification service destroys it when it is removed.
    template<class C, class A, class B>
    class GeneratorObserverMethod
        : public ObserverMethod2<A, B, C, void (C::*)( A, B )>
    {
    public:
        GeneratorObserverMethod( C * _self, void (C::*_method)( A, B ) )
            : ObserverMethod2<A, B, C, void (C::*)( A, B )>( _self, _method )
        {
        }

    public:
        void destroy() override
        {
            delete this;
        }
    };
}
