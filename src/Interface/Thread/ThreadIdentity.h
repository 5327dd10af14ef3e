#pragma once

#include "Interface/Thread/ThreadTaskInterface.h"

namespace Tavik
{
    // One worker thread that runs at most one handed-over task at a time.
    class ThreadIdentity
        : public FactorablePtr
    {
    public:
        // Never waits: false when the thread is busy or stopping. The thread takes no reference.
        virtual bool addTask( ThreadTaskInterface * _task ) = 0;

        // Waits for a running task's main to return. True when a task that had not started was
        // dropped unrun.
        virtual bool joinTask() = 0;

        // Stops the thread and waits for it to end.
        virtual void join() = 0;
    };

    typedef tessel::intrusive_ptr<ThreadIdentity> ThreadIdentityPtr;
}
