#pragma once

#include "Foundation/Factory/FactorablePtr.h"

#include <cstdint>

namespace Tavik
{
    // A long-lived worker of a ThreadJob.
    class ThreadWorkerInterface
        : public FactorablePtr
    {
    public:
        // On the job's thread, under the slot's lock. True asks to be called again in the next
        // pass; false means the worker has finished.
        virtual bool onWork( std::uint32_t _id ) = 0;

        // On the main thread, once, when the worker leaves its slot.
        virtual void onDone( std::uint32_t _id ) = 0;
    };

    typedef tessel::intrusive_ptr<ThreadWorkerInterface> ThreadWorkerInterfacePtr;
}
