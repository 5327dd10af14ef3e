/*
 * Sets up the registrar and adds its generators: the constructor looks up the prototype service
 * and turns the category name into a stringized string, and each add_ stringizes a prototype name
 * and hands it, with its generator, to the service, keeping the service's answer.
 */
#include "Kernel/Prototype/PrototypeRegistrar.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <cstring>

namespace Tavik
{
    PrototypeRegistrar::PrototypeRegistrar( ServiceProviderInterface * _serviceProvider, const char * _category )
        : m_serviceProvider( _serviceProvider )
        , m_prototypeService( Helper::getService<PrototypeServiceInterface>( _serviceProvider ) )
        , m_successful( m_prototypeService != nullptr )
    {
        // Without the service the category stays unset, and add in the header then returns at once
        // because m_successful is false.
        if( m_successful == true )
        {
            m_category = Helper::stringizeString( _serviceProvider, _category, std::strlen( _category ) );
        }
    }

    void PrototypeRegistrar::add_( const char * _prototype, std::size_t _length, const PrototypeGeneratorInterfacePtr & _generator )
    {
        tessel::const_string prototype = Helper::stringizeString( m_serviceProvider, _prototype, _length );

        // Overwritten by each call, but add skips every call after a false answer, so the first
        // refusal sticks.
        m_successful = m_prototypeService->addPrototype( m_category, prototype, _generator );
    }
}
