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

// Declares the creator and destroyer pair of a service, next to its interface and outside any
// namespace: SERVICE_EXTERN( LogService, Tavik::LogServiceInterface ) declares
// Tavik::serviceCreateLogService( LogServiceInterface ** ) and
// Tavik::serviceDestroyLogService( LogServiceInterface * ). The creator returns false only for a
// null out pointer; the destroyer ignores null.
#define SERVICE_EXTERN( Name, Interface ) \
    namespace Tavik \
    { \
        bool serviceCreate##Name( Interface ** _service ); \
        void serviceDestroy##Name( Interface * _service ); \
    }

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
