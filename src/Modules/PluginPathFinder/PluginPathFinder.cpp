/*
 * Registers three module factories with the module service under fixed names when the plug-in
 * starts, and unregisters them when it finishes. The factories are made even when no module
 * service is found. In that case nothing is registered, and start still reports success. The names
 * are stringized again at finish, so registration and removal use the same text.
 */
#include "Modules/PluginPathFinder/PluginPathFinder.h"

#include "Modules/ModuleAreaOfInterest/ModuleAreaOfInterest.h"
#include "Modules/ModuleCollisionGround/ModuleCollisionGround.h"
#include "Modules/ModulePathFinder/ModulePathFinder.h"

#include "Interface/Kernel/ModuleServiceInterface.h"

#include "Kernel/Module/ModuleFactory.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

PLUGIN_FACTORY( PathFinder, Tavik::PluginPathFinder )

namespace Tavik
{
    PluginPathFinder::PluginPathFinder()
    {
    }

    PluginPathFinder::~PluginPathFinder()
    {
        // The factories are dropped in reverse order of creation. After _finalize they are already
        // null.
        m_factoryCollisionGround = nullptr;
        m_factoryAreaOfInterest = nullptr;
        m_factoryPathFinder = nullptr;
    }

    bool PluginPathFinder::_initialize()
    {
        tessel::const_string namePathFinder = Helper::stringizeString( m_serviceProvider, "ModulePathFinder" );
        m_factoryPathFinder = new ModuleFactory<ModulePathFinder>( m_serviceProvider, namePathFinder );

        tessel::const_string nameAreaOfInterest = Helper::stringizeString( m_serviceProvider, "ModuleAreaOfInterest" );
        m_factoryAreaOfInterest = new ModuleFactory<ModuleAreaOfInterest>( m_serviceProvider, nameAreaOfInterest );

        tessel::const_string nameCollisionGround = Helper::stringizeString( m_serviceProvider, "ModuleCollisionGround" );
        m_factoryCollisionGround = new ModuleFactory<ModuleCollisionGround>( m_serviceProvider, nameCollisionGround );

        // A missing module service is no failure: the factories stay held but are never
        // registered.
        ModuleServiceInterface * moduleService = Helper::getService<ModuleServiceInterface>( m_serviceProvider );

        if( moduleService != nullptr )
        {
            moduleService->registerModule( namePathFinder, m_factoryPathFinder );
            moduleService->registerModule( nameAreaOfInterest, m_factoryAreaOfInterest );
            moduleService->registerModule( nameCollisionGround, m_factoryCollisionGround );
        }

        return true;
    }

    void PluginPathFinder::_finalize()
    {
        ModuleServiceInterface * moduleService = Helper::getService<ModuleServiceInterface>( m_serviceProvider );

        if( moduleService != nullptr )
        {
            // Names are removed in the order they were registered, each by a fresh stringize of
            // the same text.
            moduleService->unregisterModule( Helper::stringizeString( m_serviceProvider, "ModulePathFinder" ) );
            moduleService->unregisterModule( Helper::stringizeString( m_serviceProvider, "ModuleAreaOfInterest" ) );
            moduleService->unregisterModule( Helper::stringizeString( m_serviceProvider, "ModuleCollisionGround" ) );
        }

        // The plug-in's own pointers are dropped only after the service has let go of the names.
        m_factoryPathFinder = nullptr;
        m_factoryAreaOfInterest = nullptr;
        m_factoryCollisionGround = nullptr;
    }
}
