// WinApplication's script service: made by its row of start-up's chain, finalised with the
// application and destroyed once nothing that holds script objects remains.

#include "Platform/WinApplication/WinApplication.h"

#include "Interface/Script/ScriptServiceInterface.h"
#include "Interface/Kernel/ServiceProviderInterface.h"

namespace Tavik
{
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
