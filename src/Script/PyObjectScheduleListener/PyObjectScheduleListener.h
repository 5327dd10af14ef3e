#pragma once

#include "Script/ScriptCallable/ScriptCallable.h"

#include "Interface/Scene/ScheduleListener.h"

namespace Tavik
{
    class ServiceProviderInterface;

    // The listener of one schedule a script made: its callable gets (id, False) when the time
    // has run out and (id, True) when the event was removed.
    class PyObjectScheduleListener
        : public ScheduleListener
    {
    public:
        PyObjectScheduleListener();
        ~PyObjectScheduleListener() override;

    public:
        // Takes a reference to _callable.
        void initialize( ServiceProviderInterface * _serviceProvider, PyObject * _callable );

    public:
        void onScheduleComplete( std::uint32_t _id ) override;
        void onScheduleStop( std::uint32_t _id ) override;

    protected:
        void invoke_( std::uint32_t _id, bool _removed );

    protected:
        ServiceProviderInterface * m_serviceProvider;
        ScriptCallable m_callable;
    };
}
