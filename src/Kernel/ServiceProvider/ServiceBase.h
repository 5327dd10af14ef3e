#pragma once

#include "Interface/Kernel/ServiceInterface.h"

namespace Tavik
{
    // Keeps the provider that registration hands a service; every service derives from this
    // over its own interface.
    template<class Interface>
    class ServiceBase
        : public Interface
    {
    public:
        void setServiceProvider( ServiceProviderInterface * _serviceProvider ) override
        {
            m_serviceProvider = _serviceProvider;
        }

        ServiceProviderInterface * getServiceProvider() const override
        {
            return m_serviceProvider;
        }

    protected:
        ServiceProviderInterface * m_serviceProvider = nullptr;
    };
}
