#pragma once

#include "Interface/Thread/ThreadTaskInterface.h"

namespace Tavik
{
    // Batches small tasks into packets for one named thread of the thread service.
    class ThreadQueueInterface
        : public FactorablePtr
    {
    public:
        virtual void addTask( const ThreadTaskInterfacePtr & _task ) = 0;

        // Cancels every waiting task and every packet in flight; the thread service then drops
        // the queue at its next update.
        virtual void cancel() = 0;
    };

    typedef tessel::intrusive_ptr<ThreadQueueInterface> ThreadQueueInterfacePtr;
}
