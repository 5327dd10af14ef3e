// WinApplication's script service: made in its place in start-up's chain, finalised with the
// application and destroyed once nothing that holds script objects remains.

#include "Platform/WinApplication/WinApplication.h"

#include "Interface/Script/ScriptServiceInterface.h"
#include "Interface/Kernel/ServiceProviderInterface.h"

#include "Kernel/Log/Logger.h"

namespace Tavik
{
    bool WinApplication::initializeScriptEngine_()
    {
        LOGGER_INFO( m_serviceProvider )("Initializing Script Service...");

        if( serviceCreateScriptService( &m_scriptService ) == false
            || m_serviceProvider->registerService( "ScriptService", m_scriptService ) == false )
        {
            return false;
        }

        if( m_scriptService->initialize() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::initializeScriptEngine_ Failed to initialize Script Engine");

            return false;
        }

        return true;
    }

    void WinApplication::finalizeScriptEngine_()
    {
        if( m_scriptService != nullptr )
        {
            m_scriptService->finalize();
        }
    }

    void WinApplication::destroyScriptEngine_()
    {
        if( m_scriptService == nullptr )
        {
            return;
        }

        if( m_serviceProvider != nullptr && m_serviceProvider->getService( "ScriptService" ) == m_scriptService )
        {
            m_serviceProvider->unregisterService( "ScriptService" );
        }

        serviceDestroyScriptService( m_scriptService );
        m_scriptService = nullptr;
    }
}
