#pragma once

#include "Foundation/Factory/FactorablePtr.h"

namespace Tavik
{
    // A lock that the thread holding it may take again.
    class ThreadMutexInterface
        : public FactorablePtr
    {
    public:
        virtual void lock() = 0;
        virtual void unlock() = 0;

        // True when the lock was taken; never waits.
        virtual bool try_lock() = 0;
    };

    typedef tessel::intrusive_ptr<ThreadMutexInterface> ThreadMutexInterfacePtr;
}
