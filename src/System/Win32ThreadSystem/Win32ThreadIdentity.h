#pragma once

#include "Interface/Thread/ThreadIdentity.h"
#include "Interface/Thread/ThreadMutexInterface.h"
#include "Interface/Kernel/ServiceProviderInterface.h"

#include "Host/Types.h"

#include <cstdint>

namespace Tavik
{
    // One OS thread that sleeps on an auto-reset event and runs one handed-over task at a time,
    // holding its own lock while the task runs. m_idle, m_exit and m_task are touched only under
    // that lock.
    class Win32ThreadIdentity
        : public ThreadIdentity
    {
    public:
        Win32ThreadIdentity();
        ~Win32ThreadIdentity() override;

    public:
        void setServiceProvider( ServiceProviderInterface * _serviceProvider );

        bool initialize( const ThreadMutexInterfacePtr & _mutex, std::int32_t _priority );

    public:
        bool addTask( ThreadTaskInterface * _task ) override;
        bool joinTask() override;
        void join() override;

    public:
        // The thread's loop; runs on the identity's own thread.
        void main();

    protected:
        void _destroy() override;

    private:
        void runTask_();

    protected:
        ServiceProviderInterface * m_serviceProvider;

        HANDLE m_thread;
        HANDLE m_event;

        ThreadMutexInterfacePtr m_mutex;

        ThreadTaskInterface * m_task;

        bool m_idle;
        bool m_exit;
    };

    typedef tessel::intrusive_ptr<Win32ThreadIdentity> Win32ThreadIdentityPtr;
}
