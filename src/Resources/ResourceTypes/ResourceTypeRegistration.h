#pragma once

#include "Resources/ResourcePrototypeGenerator/ResourcePrototypeGenerator.h"

#include "Interface/PrototypeServiceInterface.h"

#include "Foundation/Consts/Consts.h"
#include "Foundation/ServiceProvider/ServiceHelper.h"
#include "Foundation/Stringize/StringizeHelper.h"

#include <cstdint>
#include <cstring>

namespace Tavik
{
    namespace Helper
    {
        // Files the generator of resource type T under its type name in the "Resource" prototype
        // category; false when a service is missing or the name is taken.
        template<class T, std::uint32_t N = 128>
        bool addResourcePrototype( ServiceProviderInterface * _serviceProvider, const char * _type )
        {
            PrototypeServiceInterface * prototypeService = Helper::getService<PrototypeServiceInterface>( _serviceProvider );
            Consts * consts = Helper::getService<Consts>( _serviceProvider );

            if( prototypeService == nullptr || consts == nullptr )
            {
                return false;
            }

            tessel::const_string type = Helper::stringizeString( _serviceProvider, _type, std::strlen( _type ) );

            return prototypeService->addPrototype( consts->c_Resource, type, new ResourcePrototypeGenerator<T, N>( _serviceProvider ) );
        }
    }
}
