#pragma once

#include "Foundation/Factory/FactorablePtr.h"

namespace Tavik
{
    // A unit of work for a named worker thread: run on the caller's thread when handed over,
    // main on the worker, update on the main thread each frame until it completes.
    class ThreadTaskInterface
        : public FactorablePtr
    {
    public:
        virtual bool isRun() const = 0;
        virtual bool isComplete() const = 0;
        virtual bool isSuccessful() const = 0;
        virtual bool isCancel() const = 0;

    public:
        // On the worker thread.
        virtual void main() = 0;

        // On the caller of the thread service's addTask; false refuses the task.
        virtual bool run() = 0;

        virtual bool cancel() = 0;

        // On the main thread; true once the task has completed.
        virtual bool update() = 0;
    };

    typedef tessel::intrusive_ptr<ThreadTaskInterface> ThreadTaskInterfacePtr;
}
