#pragma once

#include "Interface/Kernel/ServiceProviderInterface.h"

#include <cstdint>

namespace Tavik
{
    class LogServiceInterface;

    // The registry: a fixed table of named services. It does not own the services. The table is
    // written on the main thread only, at start-up and shut-down; lookups may come from any thread.
    class ServiceProvider
        : public ServiceProviderInterface
    {
    public:
        static constexpr std::uint32_t MAX_SERVICES = 64;
        static constexpr std::uint32_t MAX_NAME_SIZE = 64;

    public:
        ServiceProvider();
        ~ServiceProvider() override;

    public:
        bool hasService( const char * _name ) const override;
        ServiceInterface * getService( const char * _name ) const override;
        bool registerService( const char * _name, ServiceInterface * _service ) override;
        bool unregisterService( const char * _name ) override;

        [[noreturn]] void throwException( const char * _name, const char * _message, const char * _file, std::uint32_t _line ) override;

    private:
        // An entry is empty when its service is null; the name of an empty entry means nothing.
        struct ServiceDesc
        {
            char name[MAX_NAME_SIZE];
            ServiceInterface * service;
        };

        const ServiceDesc * findService_( const char * _name ) const;
        LogServiceInterface * getLogService_() const;

    private:
        ServiceDesc m_services[MAX_SERVICES];
    };
}
