/*
 * Declares the module service: a name-ordered map of module factories and a vector of the modules
 * now running. The two are linked only by name, through runModule and stopModule.
 */
#pragma once

#include "Interface/Kernel/ModuleServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Foundation/tessel/stl_allocator.h"

#include <functional>
#include <map>
#include <vector>

namespace Tavik
{
    class ModuleService
        : public ServiceBase<ModuleServiceInterface>
    {
    public:
        ModuleService();
        ~ModuleService() override;

    public:
        bool registerModule( const tessel::const_string & _name, const ModuleFactoryInterfacePtr & _factory ) override;
        void unregisterModule( const tessel::const_string & _name ) override;

        bool runModule( const tessel::const_string & _name ) override;
        void stopModule( const tessel::const_string & _name ) override;

        void update( float _current, float _timing ) override;
        void render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, std::uint32_t _debugMask ) override;

    protected:
        /* Keyed by module name, with one factory per name. */
        typedef std::map<tessel::const_string, ModuleFactoryInterfacePtr, std::less<tessel::const_string>, tessel::stl_allocator<std::pair<const tessel::const_string, ModuleFactoryInterfacePtr>>> TMapModuleFactory;
        TMapModuleFactory m_factories;

        typedef std::vector<ModuleInterfacePtr, tessel::stl_allocator<ModuleInterfacePtr>> TVectorModules;
        /* Running modules in start order; a name appears here at most once, as runModule refuses a
           name that is already running. */
        TVectorModules m_modules;
    };
}
