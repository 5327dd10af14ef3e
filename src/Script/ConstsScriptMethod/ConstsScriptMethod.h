#pragma once

namespace Tavik
{
    class ServiceProviderInterface;

    // The engine object behind the script object "Consts" of the module "Tavik", whose
    // attributes are the shared names scripts compare with.
    class ConstsScriptMethod
    {
    public:
        explicit ConstsScriptMethod( ServiceProviderInterface * _serviceProvider );
        ~ConstsScriptMethod();

    public:
        ServiceProviderInterface * getServiceProvider() const
        {
            return m_serviceProvider;
        }

    protected:
        ServiceProviderInterface * m_serviceProvider;
    };
}
