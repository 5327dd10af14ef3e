#pragma once

#include "Interface/Kernel/ServiceProviderInterface.h"

#include <atomic>

namespace Tavik
{
    namespace Helper
    {
        // The cached lookup every call site goes through: the provider is asked once per type T,
        // and the answer is kept for the rest of the program (each deliverable keeps its own).
        // A null answer is not kept, so a service registered later is still found. The cache is
        // never reset: a service must outlive every caller that looked it up.
        template<class T>
        T * getService( ServiceProviderInterface * _serviceProvider )
        {
            // Atomic only so that worker threads filling the cache at once are well defined.
            static std::atomic<T *> s_service{nullptr};

            T * service = s_service.load( std::memory_order_acquire );
            if( service != nullptr )
            {
                return service;
            }

            if( _serviceProvider == nullptr )
            {
                return nullptr;
            }

            service = static_cast<T *>(_serviceProvider->getService( T::getStaticServiceName() ));
            s_service.store( service, std::memory_order_release );

            return service;
        }

        // Takes away the registration of _service under _name that its owner made, so that
        // nobody finds it once it goes; a name that has come to name another service stays.
        inline void unregisterOwnService( ServiceProviderInterface * _serviceProvider, const char * _name, const ServiceInterface * _service )
        {
            if( _serviceProvider != nullptr && _serviceProvider->getService( _name ) == _service )
            {
                _serviceProvider->unregisterService( _name );
            }
        }
    }
}
