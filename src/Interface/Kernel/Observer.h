#pragma once

namespace Tavik
{
    // Something registered with "NotificationService" under a notification id. The service owns
    // its observers: removing one destroys it.
    class Observer
    {
    public:
        virtual ~Observer() = default;

    public:
        virtual void destroy()
        {
            delete this;
        }
    };

    // An observer of a notification that carries two arguments.
    template<class A, class B>
    class Observer2
        : public Observer
    {
    public:
        virtual void notify( A _a, B _b ) = 0;
    };
}
