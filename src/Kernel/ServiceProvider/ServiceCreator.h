#pragma once

#include "Interface/Kernel/ServiceInterface.h"

// Every service comes from a free creator named serviceCreate<Name> and goes back through
// serviceDestroy<Name>, both in namespace Tavik. The creator only constructs: registering the
// service and calling its initialize are the caller's steps. The pair is declared next to the
// interface with SERVICE_EXTERN (Interface/ServiceInterface.h) and defined in the service's
// source file, outside any namespace:
//     SERVICE_FACTORY( LogService, Tavik::LogServiceInterface, Tavik::LogEngine )

#define SERVICE_FACTORY( Name, Interface, Implementation ) \
    SERVICE_EXTERN( Name, Interface ) \
    namespace Tavik \
    { \
        bool serviceCreate##Name( Interface ** _service ) \
        { \
            if( _service == nullptr ) \
            { \
                return false; \
            } \
            *_service = new Implementation(); \
            return true; \
        } \
        void serviceDestroy##Name( Interface * _service ) \
        { \
            if( _service == nullptr ) \
            { \
                return; \
            } \
            delete _service; \
        } \
    }
