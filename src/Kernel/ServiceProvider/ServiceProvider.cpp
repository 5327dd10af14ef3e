#include "Kernel/ServiceProvider/ServiceProvider.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"
#include "Interface/Log/LogServiceInterface.h"
#include "Interface/Kernel/ServiceException.h"
#include "Interface/Kernel/ServiceInterface.h"

#include <cstdio>
#include <cstring>

SERVICE_FACTORY( ServiceProvider, Tavik::ServiceProviderInterface, Tavik::ServiceProvider )

namespace Tavik
{
    ServiceProvider::ServiceProvider()
        : m_services{}
    {
    }

    ServiceProvider::~ServiceProvider()
    {
    }

    bool ServiceProvider::hasService( const char * _name ) const
    {
        return this->findService_( _name ) != nullptr;
    }

    ServiceInterface * ServiceProvider::getService( const char * _name ) const
    {
        const ServiceDesc * desc = this->findService_( _name );
        if( desc == nullptr )
        {
            return nullptr;
        }

        return desc->service;
    }

    bool ServiceProvider::registerService( const char * _name, ServiceInterface * _service )
    {
        // Refusals log nothing: the caller decides whether the failure matters.
        if( _name == nullptr || _service == nullptr )
        {
            return false;
        }

        // A longer name is refused whole: a cut name would answer to a different lookup.
        std::size_t length = std::strlen( _name );
        if( length + 1 > MAX_NAME_SIZE )
        {
            return false;
        }

        // A name already present takes the new service in its entry (start-up replaces a sound
        // system that failed this way); it never gets a second entry.
        const ServiceDesc * found = this->findService_( _name );
        if( found != nullptr )
        {
            m_services[found - m_services].service = _service;

            _service->setServiceProvider( this );

            return true;
        }

        for( ServiceDesc & desc : m_services )
        {
            if( desc.service != nullptr )
            {
                continue;
            }

            std::memcpy( desc.name, _name, length + 1 );
            desc.service = _service;

            _service->setServiceProvider( this );

            return true;
        }

        return false;
    }

    bool ServiceProvider::unregisterService( const char * _name )
    {
        // Every entry is searched: an emptied entry must not hide the services behind it.
        const ServiceDesc * found = this->findService_( _name );
        if( found == nullptr )
        {
            return false;
        }

        ServiceDesc & desc = m_services[found - m_services];
        desc.service = nullptr;

        return true;
    }

    void ServiceProvider::throwException( const char * _name, const char * _message, const char * _file, std::uint32_t _line )
    {
        LogServiceInterface * logService = this->getLogService_();
        if( logService != nullptr )
        {
            char buffer[2048];
            int size = std::snprintf( buffer, sizeof( buffer ), "ServiceProvider::throwException '%s' throw '%s'\nfile: %s (%d)"
                , _name
                , _message
                , _file
                , static_cast<int>(_line)
            );

            if( size >= 0 )
            {
                std::uint32_t length = static_cast<std::uint32_t>(size);
                if( length > sizeof( buffer ) - 1 )
                {
                    length = sizeof( buffer ) - 1;
                }

                logService->logMessage( LM_ERROR, 0, buffer, length );
            }
        }

        throw ServiceException{_name, _message, _file, _line};
    }

    const ServiceProvider::ServiceDesc * ServiceProvider::findService_( const char * _name ) const
    {
        if( _name == nullptr )
        {
            return nullptr;
        }

        for( const ServiceDesc & desc : m_services )
        {
            if( desc.service == nullptr )
            {
                continue;
            }

            if( std::strcmp( desc.name, _name ) != 0 )
            {
                continue;
            }

            return &desc;
        }

        return nullptr;
    }

    LogServiceInterface * ServiceProvider::getLogService_() const
    {
        // Its own lookup, not the cached one: the provider must not fill a cache that outlives it.
        ServiceInterface * service = this->getService( LogServiceInterface::getStaticServiceName() );

        return static_cast<LogServiceInterface *>(service);
    }
}
