#pragma once

#include "Interface/Kernel/PrototypeGeneratorInterface.h"
#include "Interface/Kernel/ServiceProviderInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryPool.h"
#include "Kernel/Log/Logger.h"

#include <cstdint>

namespace Tavik
{
    // Makes objects of T from a pool of its own with N objects a chunk, each given the provider
    // and the prototype as its type name; neither compiled nor activated. The node and resource
    // generators differ only in the line they log when the pool gives nothing.
    template<class T, std::uint32_t N>
    class PoolPrototypeGenerator
        : public PrototypeGeneratorInterface
    {
    public:
        PoolPrototypeGenerator( ServiceProviderInterface * _serviceProvider, const char * _failFormat )
            : m_serviceProvider( _serviceProvider )
            , m_factory( new FactorableUnique<FactoryPool<T, N>>() )
            , m_failFormat( _failFormat )
        {
        }

        // The pool lives on while objects made from it hold it.
        ~PoolPrototypeGenerator() override = default;

    public:
        // Generators are made with new, not by a factory: the last reference deletes it.
        void destroy() override
        {
            this->_destroy();

            delete this;
        }

    public:
        Factorable * generate( const tessel::const_string & _category, const tessel::const_string & _prototype ) override
        {
            // The pool made here: its objects are made with no call between.
            T * object = static_cast<FactoryPool<T, N> *>(m_factory.get())->makeObject();

            if( object == nullptr )
            {
                LOGGER_ERROR( m_serviceProvider )(m_failFormat
                    , _category.c_str()
                    , _prototype.c_str()
                    );

                return nullptr;
            }

            object->setServiceProvider( m_serviceProvider );
            object->setType( _prototype );

            return object;
        }

        // Objects made by this generator and not yet destroyed.
        std::uint32_t count() const override
        {
            return m_factory->countObject();
        }

    protected:
        ServiceProviderInterface * m_serviceProvider;
        FactoryPtr m_factory;
        const char * m_failFormat;
    };
}
