#pragma once

#include "Interface/Kernel/PrototypeServiceInterface.h"

#include "Foundation/tessel/const_string.h"

#include <cstddef>

namespace Tavik
{
    class ServiceProviderInterface;

    // Adds the generators of one category to "PrototypeService", one line per class, and keeps
    // whether every one was taken; after the first refusal it adds nothing more.
    class PrototypeRegistrar
    {
    public:
        PrototypeRegistrar( ServiceProviderInterface * _serviceProvider, const char * _category );

    public:
        // G is made with the provider and added under the category and _prototype.
        template<class G, std::size_t N>
        void add( const char (&_prototype)[N] )
        {
            if( m_successful == false )
            {
                return;
            }

            PrototypeGeneratorInterfacePtr generator = new G( m_serviceProvider );

            this->add_( _prototype, N - 1, generator );
        }

        bool isSuccessful() const
        {
            return m_successful;
        }

    protected:
        void add_( const char * _prototype, std::size_t _length, const PrototypeGeneratorInterfacePtr & _generator );

    protected:
        ServiceProviderInterface * m_serviceProvider;
        PrototypeServiceInterface * m_prototypeService;
        tessel::const_string m_category;
        bool m_successful;
    };
}
