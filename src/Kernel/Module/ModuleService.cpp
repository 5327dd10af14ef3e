/*
 * Runs modules by name. Factories are kept under names, and runModule makes and initialises a
 * module from one, keeping it only if initialize succeeds. stopModule finalises a module and drops
 * it, while update and render pass to every running module in the order the modules were started.
 */
#include "Kernel/Module/ModuleService.h"

#include "Kernel/ServiceProvider/ServiceCreator.h"

SERVICE_FACTORY( ModuleService, Tavik::ModuleServiceInterface, Tavik::ModuleService )

namespace Tavik
{
    ModuleService::ModuleService()
    {
    }

    ModuleService::~ModuleService()
    {
        // Running modules are released without finalize, then the factories.
        m_modules.clear();
        m_factories.clear();
    }

    bool ModuleService::registerModule( const tessel::const_string & _name, const ModuleFactoryInterfacePtr & _factory )
    {
        // emplace leaves an existing factory in place, so a second registration under a name
        // already held is ignored, yet still answers true.
        m_factories.emplace( _name, _factory );

        return true;
    }

    void ModuleService::unregisterModule( const tessel::const_string & _name )
    {
        // Modules already running from this factory keep running.
        m_factories.erase( _name );
    }

    bool ModuleService::runModule( const tessel::const_string & _name )
    {
        // Only one module runs per name: asking for a name that is running answers false.
        for( const ModuleInterfacePtr & module : m_modules )
        {
            if( module->getName() == _name )
            {
                return false;
            }
        }

        TMapModuleFactory::const_iterator found = m_factories.find( _name );

        if( found == m_factories.end() )
        {
            return false;
        }

        ModuleInterfacePtr module = found->second->createModule();

        bool successful = module->initialize();

        if( successful == true )
        {
            // A module whose initialize fails is not kept and is never finalised.
            m_modules.emplace_back( module );
        }

        return successful;
    }

    void ModuleService::stopModule( const tessel::const_string & _name )
    {
        for( TVectorModules::iterator it = m_modules.begin(); it != m_modules.end(); ++it )
        {
            if( (*it)->getName() != _name )
            {
                continue;
            }

            ModuleInterfacePtr module = *it;

            // Finalised before the erase, while the local copy still holds it.
            module->finalize();

            m_modules.erase( it );

            return;
        }
    }

    void ModuleService::update( float _current, float _timing )
    {
        // Modules are kept in start order, and stopModule's erase keeps the rest in that order.
        for( const ModuleInterfacePtr & module : m_modules )
        {
            module->update( _current, _timing );
        }
    }

    void ModuleService::render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, std::uint32_t _debugMask )
    {
        for( const ModuleInterfacePtr & module : m_modules )
        {
            module->render( _viewport, _camera, _debugMask );
        }
    }
}
