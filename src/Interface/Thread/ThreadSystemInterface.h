/*
 * The platform layer beneath the thread service. It reports whether threads can be made at all and
 * creates worker threads at a priority from -2 to 3. It also gives sleeping, locks that the
 * holding thread may take again, and the calling thread's id.
 */
#pragma once

#include "Interface/Kernel/ServiceInterface.h"
#include "Interface/Thread/ThreadIdentity.h"
#include "Interface/Thread/ThreadMutexInterface.h"

#include <cstdint>

namespace Tavik
{
    // The platform's threads and locks.
    class ThreadSystemInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "ThreadSystem" )

    public:
        virtual bool initialize() = 0;
        virtual void finalize() = 0;

    public:
        virtual bool isAvailable() const = 0;

        // Priority -2 (lowest) to 3 (time critical); null on failure.
        virtual ThreadIdentityPtr createThread( std::int32_t _priority ) = 0;

        virtual void sleep( std::uint32_t _milliseconds ) = 0;

        virtual ThreadMutexInterfacePtr createMutex() = 0;

        virtual std::uint32_t getCurrentThreadId() const = 0;
    };
}

SERVICE_EXTERN( ThreadSystem, Tavik::ThreadSystemInterface )
