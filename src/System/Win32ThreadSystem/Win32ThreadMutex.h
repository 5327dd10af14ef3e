#pragma once

#include "Interface/Thread/ThreadMutexInterface.h"
#include "Interface/Kernel/ServiceProviderInterface.h"

#include "Host/Threading/SynchApi.h"

namespace Tavik
{
    // A critical section: recursive for the thread that holds it. Pooled; the section is made
    // afresh by initialize each time the lock is handed out, and deleted when it goes back.
    class Win32ThreadMutex
        : public ThreadMutexInterface
    {
    public:
        Win32ThreadMutex();
        ~Win32ThreadMutex() override;

    public:
        void initialize( ServiceProviderInterface * _serviceProvider );

    public:
        void lock() override;
        void unlock() override;
        bool try_lock() override;

    protected:
        void _destroy() override;

    protected:
        ServiceProviderInterface * m_serviceProvider;
        CRITICAL_SECTION m_section;
    };

    typedef tessel::intrusive_ptr<Win32ThreadMutex> Win32ThreadMutexPtr;
}
