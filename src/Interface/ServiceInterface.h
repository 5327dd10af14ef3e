#pragma once

// Binds a service interface to the fixed name it is registered and looked up under.
// Placed in the interface's class body: SERVICE_DECLARE( "LogService" ).
#define SERVICE_DECLARE( Name ) \
    public: \
        static constexpr const char * getStaticServiceName() noexcept \
        { \
            return Name; \
        } \
    private:

namespace Tavik
{
    class ServiceProviderInterface;

    // Base of every service. A service keeps the provider it was registered in.
    class ServiceInterface
    {
    public:
        virtual ~ServiceInterface() = default;

    public:
        virtual void setServiceProvider( ServiceProviderInterface * _serviceProvider ) = 0;
        virtual ServiceProviderInterface * getServiceProvider() const = 0;
    };
}
