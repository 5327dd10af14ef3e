/*
 * Adds the script APIs for constants, math, nodes, helpers, sound and entities to the interpreter
 * through the service provider, and takes the constants API out again on teardown. Neither step
 * does anything when no "ScriptService" is registered.
 */
#include "Application/Application/Application.h"

#include "Interface/Kernel/ServiceProviderInterface.h"

#include "Script/ConstsScriptApi/ConstsScriptApi.h"
#include "Script/EntityScriptApi/EntityScriptApi.h"
#include "Script/HelperScriptApi/HelperScriptApi.h"
#include "Script/MathScriptApi/MathScriptApi.h"
#include "Script/NodeScriptApi/NodeScriptApi.h"
#include "Script/SoundScriptApi/SoundScriptApi.h"

namespace Tavik
{
    void Application::registerScriptApi_()
    {
        // The script API lives in the interpreter: without a script service there is none.
        if( m_serviceProvider->hasService( "ScriptService" ) == false )
        {
            return;
        }

        registerConstsScriptApi( m_serviceProvider );
        registerMathScriptApi( m_serviceProvider );
        registerNodeScriptApi( m_serviceProvider );
        registerHelperScriptApi( m_serviceProvider );
        registerSoundScriptApi( m_serviceProvider );
        registerEntityScriptApi( m_serviceProvider );
    }

    void Application::unregisterScriptApi_()
    {
        // The same guard as registration, so a run without a script service skips this as well.
        if( m_serviceProvider->hasService( "ScriptService" ) == false )
        {
            return;
        }

        unregisterConstsScriptApi();
    }
}
