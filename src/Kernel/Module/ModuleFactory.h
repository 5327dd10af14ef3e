/*
 * Builds modules of one class for the module service. Each createModule takes a fresh T from a
 * default factory held by this object, gives it the provider and name passed at construction, and
 * returns it as a module pointer.
 */
#pragma once

#include "Interface/Kernel/ModuleFactoryInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"

namespace Tavik
{
    // The factory of one module class, registered under the module's name. Made with new; its
    // last reference deletes it.
    template<class T>
    class ModuleFactory
        : public ModuleFactoryInterface
    {
    public:
        ModuleFactory( ServiceProviderInterface * _serviceProvider, const tessel::const_string & _name )
            : m_serviceProvider( _serviceProvider )
            , m_name( _name )
            , m_factory( new FactorableUnique<FactoryDefault<T>>() )
        {
        }

    public:
        ModuleInterfacePtr createModule() override
        {
            // The cast holds because the constructor made m_factory as a FactoryDefault of T.
            T * module = static_cast<T *>(m_factory->createObject());

            module->setServiceProvider( m_serviceProvider );
            module->setName( m_name );

            return ModuleInterfacePtr( module );
        }

    public:
        void destroy() override
        {
            delete this;
        }

    protected:
        ServiceProviderInterface * m_serviceProvider;
        tessel::const_string m_name;
        FactoryPtr m_factory;
    };
}
