#include "System/Win32ThreadSystem/Win32ThreadSystem.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"

#include "Host/Threading/ProcessThreadsApi.h"
#include "Host/Window/HostCloseRequest.h"

SERVICE_FACTORY( ThreadSystem, Tavik::ThreadSystemInterface, Tavik::Win32ThreadSystem )

namespace Tavik
{
    Win32ThreadSystem::Win32ThreadSystem()
    {
    }

    Win32ThreadSystem::~Win32ThreadSystem()
    {
    }

    bool Win32ThreadSystem::initialize()
    {
        return true;
    }

    void Win32ThreadSystem::finalize()
    {
    }

    bool Win32ThreadSystem::isAvailable() const
    {
        return true;
    }

    ThreadIdentityPtr Win32ThreadSystem::createThread( std::int32_t _priority )
    {
        Win32ThreadIdentityPtr identity = m_poolThreadIdentity.createObject();

        identity->setServiceProvider( m_serviceProvider );

        ThreadMutexInterfacePtr mutex = this->createMutex();

        if( identity->initialize( mutex, _priority ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Win32ThreadSystem::createThread invalid initialize");

            return nullptr;
        }

        return identity;
    }

    void Win32ThreadSystem::sleep( std::uint32_t _milliseconds )
    {
        // A script asleep on the main thread hears the system's request to close as a script
        // in a loop does: the sleep ends, and the break into the script follows, once for each
        // request.
        HostSleepUnlessCloseRequest( _milliseconds );
    }

    ThreadMutexInterfacePtr Win32ThreadSystem::createMutex()
    {
        Win32ThreadMutexPtr mutex = m_poolThreadMutex.createObject();

        mutex->initialize( m_serviceProvider );

        return mutex;
    }

    std::uint32_t Win32ThreadSystem::getCurrentThreadId() const
    {
        return ::GetCurrentThreadId();
    }
}
