#pragma once

#include "Interface/Thread/ThreadSystemInterface.h"

#include "System/Win32ThreadSystem/Win32ThreadIdentity.h"
#include "System/Win32ThreadSystem/Win32ThreadMutex.h"

#include "Foundation/Factory/FactoryPoolStore.h"
#include "Kernel/ServiceProvider/ServiceBase.h"

namespace Tavik
{
    // "ThreadSystem": OS threads and critical sections, each from a pool in chunks of 16.
    class Win32ThreadSystem
        : public ServiceBase<ThreadSystemInterface>
    {
    public:
        Win32ThreadSystem();
        ~Win32ThreadSystem() override;

    public:
        bool initialize() override;
        void finalize() override;

    public:
        bool isAvailable() const override;

        ThreadIdentityPtr createThread( std::int32_t _priority ) override;

        void sleep( std::uint32_t _milliseconds ) override;

        ThreadMutexInterfacePtr createMutex() override;

        std::uint32_t getCurrentThreadId() const override;

    protected:
        // Declared in this order so that the lock pool is released first.
        FactoryPoolStore<Win32ThreadIdentity, 16> m_poolThreadIdentity;
        FactoryPoolStore<Win32ThreadMutex, 16> m_poolThreadMutex;
    };
}
