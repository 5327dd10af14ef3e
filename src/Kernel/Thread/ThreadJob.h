#pragma once

#include "Kernel/Thread/ThreadTask.h"

#include "Interface/Kernel/ServiceProviderInterface.h"
#include "Interface/Thread/ThreadMutexInterface.h"
#include "Interface/Thread/ThreadWorkerInterface.h"

#include <atomic>
#include <cstdint>

namespace Tavik
{
    enum EThreadWorkerState : std::uint32_t
    {
        ETHREAD_WORKER_WORK = 0,
        ETHREAD_WORKER_DONE = 1,
        ETHREAD_WORKER_FREE = 2
    };

    // A long-lived task that calls up to 32 workers again and again on its thread until it is
    // cancelled. Each slot has its own lock, which orders a running onWork against adding,
    // removing and collecting the worker on the main thread. Made with new; deletes itself when
    // its last reference goes.
    class ThreadJob
        : public ThreadTask
    {
    public:
        static constexpr std::uint32_t MAX_WORKERS = 32;

    public:
        ThreadJob();
        ~ThreadJob() override;

    public:
        void destroy() override;

    public:
        // Must run before any other call.
        void initialize( ServiceProviderInterface * _serviceProvider, std::uint32_t _sleepTime );

        // The worker's id; 0 when refused.
        std::uint32_t addWorker( const ThreadWorkerInterfacePtr & _worker );
        void removeWorker( std::uint32_t _id );

    protected:
        bool _onMain() override;
        void _onUpdate() override;

    protected:
        struct WorkerDesc
        {
            ThreadMutexInterfacePtr mutex;
            ThreadWorkerInterfacePtr worker;
            std::uint32_t id;

            // Looked at without the lock first, then again under it.
            std::atomic<std::uint32_t> state;
        };

        ServiceProviderInterface * m_serviceProvider;
        std::uint32_t m_sleepTime;
        std::uint32_t m_enumerator;

        WorkerDesc m_workers[MAX_WORKERS];
    };

    typedef tessel::intrusive_ptr<ThreadJob> ThreadJobPtr;
}
