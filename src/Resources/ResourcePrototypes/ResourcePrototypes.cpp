#include "Resources/ResourcePrototypes/ResourcePrototypes.h"

#include "Resources/ResourceFile/ResourceFile.h"
#include "Resources/ResourceInternalObject/ResourceInternalObject.h"
#include "Resources/ResourcePrototypeGenerator/ResourcePrototypeGenerator.h"

#include "Interface/PrototypeServiceInterface.h"

#include "Foundation/ServiceProvider/ServiceHelper.h"
#include "Foundation/Stringize/StringizeHelper.h"

namespace Tavik
{
    namespace
    {
        template<class T, std::uint32_t N>
        bool s_addResourcePrototype( PrototypeServiceInterface * _prototypeService, ServiceProviderInterface * _serviceProvider, const tessel::const_string & _category, const char * _name, std::size_t _length )
        {
            PrototypeGeneratorInterfacePtr generator = new ResourcePrototypeGenerator<T, N>( _serviceProvider );

            return _prototypeService->addPrototype( _category, Helper::stringizeString( _serviceProvider, _name, _length ), generator );
        }
    }

    bool registerResourcePrototypes( ServiceProviderInterface * _serviceProvider )
    {
        PrototypeServiceInterface * prototypeService = Helper::getService<PrototypeServiceInterface>( _serviceProvider );

        if( prototypeService == nullptr )
        {
            return false;
        }

        tessel::const_string category = Helper::stringizeString( _serviceProvider, "Resource" );

#define RESOURCE_PROTOTYPE( T, N ) \
        if( s_addResourcePrototype<T, N>( prototypeService, _serviceProvider, category, #T, sizeof( #T ) - 1 ) == false ) \
        { \
            return false; \
        }

        // The image, sound, movie and other resource types take their places in this list as
        // their libraries come.
        RESOURCE_PROTOTYPE( ResourceFile, 128 );
        RESOURCE_PROTOTYPE( ResourceInternalObject, 128 );

#undef RESOURCE_PROTOTYPE

        return true;
    }
}
