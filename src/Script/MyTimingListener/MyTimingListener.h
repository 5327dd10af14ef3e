#pragma once

#include "Script/ScriptCallable/ScriptCallable.h"

#include "Interface/Scene/TimingListenerInterface.h"

namespace Tavik
{
    class ServiceProviderInterface;

    // The listener of one timing a script made: its callable gets (id, milliseconds, False) at
    // each update and (id, 0.0, True) when the timing ends. A script timing never ends by itself.
    class MyTimingListener
        : public TimingListenerInterface
    {
    public:
        // Takes a reference to _callable.
        MyTimingListener( ServiceProviderInterface * _serviceProvider, PyObject * _callable );
        ~MyTimingListener() override;

    public:
        bool onTimingUpdate( std::uint32_t _id, float _timing ) override;
        void onTimingEnd( std::uint32_t _id ) override;
        void destroy() override;

    protected:
        void invoke_( std::uint32_t _id, float _timing, bool _stopped );

    protected:
        ServiceProviderInterface * m_serviceProvider;
        ScriptCallable m_callable;
    };
}
