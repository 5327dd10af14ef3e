#pragma once

#include "Interface/Thread/ThreadServiceInterface.h"
#include "Interface/Thread/ThreadIdentity.h"

#include "Kernel/Thread/ThreadQueue.h"

#include "Foundation/Factory/FactoryPoolStore.h"
#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Foundation/tessel/const_string.h"
#include "Foundation/tessel/stl_allocator.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    // "ThreadService": named worker threads from "ThreadSystem", the tasks handed to them, and
    // the task queues. The lists belong to the main thread and take no lock. From initialize to
    // finalize the pooled allocator takes this service's mutex on every thread.
    class ThreadEngine
        : public ServiceBase<ThreadServiceInterface>
    {
    public:
        ThreadEngine();
        ~ThreadEngine() override;

    public:
        bool initialize( std::uint32_t _threadCount ) override;
        void finalize() override;

        void update() override;

    public:
        bool createThread( const tessel::const_string & _name, std::int32_t _priority ) override;
        bool destroyThread( const tessel::const_string & _name ) override;

        bool addTask( const tessel::const_string & _threadName, const ThreadTaskInterfacePtr & _task ) override;
        bool joinTask( const ThreadTaskInterfacePtr & _task ) override;

        ThreadQueueInterfacePtr createTaskQueue( const tessel::const_string & _threadName, std::uint32_t _packetCount, std::uint32_t _packetSize ) override;

    public:
        ThreadMutexInterfacePtr createMutex() override;
        void sleep( std::uint32_t _milliseconds ) override;
        std::uint32_t getCurrentThreadId() override;

    protected:
        struct ThreadDesc
        {
            tessel::const_string name;
            ThreadIdentityPtr identity;

            // Set by destroyThread: the name stays taken, and the thread takes no more tasks.
            bool stopped;
        };

        struct ThreadTaskDesc
        {
            ThreadTaskInterfacePtr task;
            ThreadIdentityPtr identity;
            tessel::const_string threadName;
            bool process;
            bool complete;
        };

    private:
        ThreadDesc * findThread_( const tessel::const_string & _name );
        void finishUnrun_( const ThreadIdentityPtr & _identity );
        bool joinListed_( const ThreadTaskInterfacePtr & _task, bool & _found );

    protected:
        ThreadMutexInterfacePtr m_mutex;

        std::uint32_t m_threadCount;

        typedef std::vector<ThreadTaskDesc, tessel::stl_allocator<ThreadTaskDesc>> TVectorThreadTaskDesc;
        TVectorThreadTaskDesc m_tasks;

        typedef std::vector<ThreadQueuePtr, tessel::stl_allocator<ThreadQueuePtr>> TVectorThreadQueues;
        TVectorThreadQueues m_queues;

        FactoryPoolStore<ThreadQueue, 4> m_factoryThreadQueue;

        typedef std::vector<ThreadDesc, tessel::stl_allocator<ThreadDesc>> TVectorThreadDesc;
        TVectorThreadDesc m_threads;

        bool m_available;
    };
}
