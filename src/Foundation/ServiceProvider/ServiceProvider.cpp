/*
 * Keeps a fixed table of named services, each entry a name buffer and a service pointer, where a
 * null pointer marks the entry free. Registration checks the name's length and uniqueness, takes
 * the first free entry and tells the service its provider; lookups scan every entry and skip free
 * ones; unregistering only clears the pointer, so the entry can be reused. Errors are logged
 * through whatever service is registered under the log service's name, and throwException logs
 * before it throws.
 */
#include "Foundation/ServiceProvider/ServiceProvider.h"

#include "Foundation/Log/Logger.h"
#include "Foundation/ServiceProvider/ServiceCreator.h"
#include "Interface/LogServiceInterface.h"
#include "Interface/ServiceException.h"
#include "Interface/ServiceInterface.h"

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
        if( _name == nullptr || _service == nullptr )
        {
            return false;
        }

        // A longer name is refused whole: a cut name would answer to a different lookup.
        std::size_t length = std::strlen( _name );
        // The terminator needs a byte too: a 10-character name takes 11 bytes, so it is refused
        // when MAX_NAME_SIZE is below 11.
        if( length + 1 > MAX_NAME_SIZE )
        {
            LOGGER_SERVICE_LEVEL( this->getLogService_(), LM_ERROR, 0 )("ServiceProvider::registerService: name '%.63s...' is longer than %u characters"
                , _name
                , MAX_NAME_SIZE - 1
            );

            return false;
        }

        // The first registration under a name stays; a second one would leave the name in two
        // entries and hand the first service's lookups to another object.
        if( this->findService_( _name ) != nullptr )
        {
            LOGGER_SERVICE_LEVEL( this->getLogService_(), LM_ERROR, 0 )("ServiceProvider::registerService: service '%s' is already registered"
                , _name
            );

            return false;
        }

        for( ServiceDesc & desc : m_services )
        {
            if( desc.service != nullptr )
            {
                continue;
            }

            // Copies the name with its terminator; the length was checked above, so it fits the
            // buffer.
            std::memcpy( desc.name, _name, length + 1 );
            desc.service = _service;

            // Called after the entry is filled, so the service can already be found under its name
            // from inside this call.
            _service->setServiceProvider( this );

            return true;
        }

        LOGGER_SERVICE_LEVEL( this->getLogService_(), LM_ERROR, 0 )("ServiceProvider::registerService: no room for service '%s', all %u entries are taken"
            , _name
            , MAX_SERVICES
        );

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

        // The index of the found entry turns the const pointer from findService_ back into a
        // writable entry. The name stays in the buffer; findService_ ignores it because the
        // pointer is null.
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

            // snprintf returns the length the whole text would need, which can exceed the buffer;
            // clamping to 2047 passes only the written, terminated part. A negative result means
            // an encoding error, and nothing is logged.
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

        // The exception is thrown whether or not a log service was found.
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

            // Only entries that hold a service are compared, so a free entry's leftover name never
            // matches.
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
