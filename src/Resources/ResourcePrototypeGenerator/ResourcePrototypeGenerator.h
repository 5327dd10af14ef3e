#pragma once

#include "Interface/PrototypeGeneratorInterface.h"
#include "Interface/ServiceProviderInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryPool.h"
#include "Foundation/Log/Logger.h"

#include <cstdint>

namespace Tavik
{
    // Makes resources of type T from a pool of its own, each with the provider and its type name.
    template<class T, std::uint32_t N>
    class ResourcePrototypeGenerator
        : public PrototypeGeneratorInterface
    {
    public:
        explicit ResourcePrototypeGenerator( ServiceProviderInterface * _serviceProvider )
            : m_serviceProvider( _serviceProvider )
            , m_factory( new FactorableUnique<FactoryPool<T, N>>() )
        {
        }

    public:
        Factorable * generate( const tessel::const_string & _category, const tessel::const_string & _prototype ) override
        {
            T * resource = static_cast<T *>(m_factory->createObject());

            if( resource == nullptr )
            {
                LOGGER_ERROR( m_serviceProvider )( "ResourcePrototypeGenerator can't generate %s %s"
                    , _category.c_str()
                    , _prototype.c_str()
                    );

                return nullptr;
            }

            resource->setServiceProvider( m_serviceProvider );
            resource->setType( _prototype );

            return resource;
        }

        std::uint32_t count() const override
        {
            return m_factory->countObject();
        }

    protected:
        ServiceProviderInterface * m_serviceProvider;
        FactoryPtr m_factory;
    };
}
