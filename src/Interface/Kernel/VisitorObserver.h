#pragma once

#include "Interface/Kernel/Observer.h"

namespace Tavik
{
    // Walks the observers of one notification id, carrying the notification's arguments.
    class VisitorObserver
    {
    public:
        // False when the observer cannot take the notification.
        virtual bool visit( Observer * _observer ) = 0;

    protected:
        ~VisitorObserver() = default;
    };

    template<class A, class B>
    class VisitorObserverCall2
        : public VisitorObserver
    {
    public:
        VisitorObserverCall2( A _a, B _b )
            : m_a( _a )
            , m_b( _b )
        {
        }

        ~VisitorObserverCall2() = default;

    public:
        bool visit( Observer * _observer ) override
        {
            Observer2<A, B> * observer = dynamic_cast<Observer2<A, B> *>(_observer);
            if( observer == nullptr )
            {
                return false;
            }

            observer->notify( m_a, m_b );

            return true;
        }

    protected:
        A m_a;
        B m_b;
    };
}
