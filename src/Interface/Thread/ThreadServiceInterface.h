#pragma once

#include "Interface/Kernel/ServiceInterface.h"
#include "Interface/Thread/ThreadMutexInterface.h"
#include "Interface/Thread/ThreadQueueInterface.h"
#include "Interface/Thread/ThreadTaskInterface.h"

#include "Foundation/tessel/const_string.h"

#include <cstdint>

namespace Tavik
{
    // Runs tasks on named worker threads and completes them on the main thread, once per frame.
    // Every operation but createMutex, sleep and getCurrentThreadId belongs to the main thread.
    class ThreadServiceInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "ThreadService" )

    public:
        virtual bool initialize( std::uint32_t _threadCount ) = 0;
        virtual void finalize() = 0;

        // Offers waiting tasks to their threads, completes finished ones, updates the queues.
        virtual void update() = 0;

    public:
        // Priority -2 (lowest) to 3 (time critical). False for a name already taken.
        virtual bool createThread( const tessel::const_string & _name, std::int32_t _priority ) = 0;
        virtual bool destroyThread( const tessel::const_string & _name ) = 0;

        // Runs the task's run on the caller's thread; the next update offers it to the thread.
        virtual bool addTask( const tessel::const_string & _threadName, const ThreadTaskInterfacePtr & _task ) = 0;

        // Cancels the task and waits for its work step if it runs.
        virtual bool joinTask( const ThreadTaskInterfacePtr & _task ) = 0;

        // Null when threads are unavailable.
        virtual ThreadQueueInterfacePtr createTaskQueue( const tessel::const_string & _threadName, std::uint32_t _packetCount, std::uint32_t _packetSize ) = 0;

    public:
        virtual ThreadMutexInterfacePtr createMutex() = 0;
        virtual void sleep( std::uint32_t _milliseconds ) = 0;
        virtual std::uint32_t getCurrentThreadId() = 0;
    };
}

SERVICE_EXTERN( ThreadService, Tavik::ThreadServiceInterface )
