#include "Scene/NodePrototypes/NodePrototypes.h"

#include "Scene/Node/Node.h"
#include "Scene/NodePrototypeGenerator/NodePrototypeGenerator.h"

#include "Interface/PrototypeServiceInterface.h"

#include "Foundation/ServiceProvider/ServiceHelper.h"
#include "Foundation/Stringize/StringizeHelper.h"

namespace Tavik
{
    namespace
    {
        template<class T>
        bool s_addNodePrototype( PrototypeServiceInterface * _prototypeService, ServiceProviderInterface * _serviceProvider, const tessel::const_string & _category, const char * _name, std::size_t _length )
        {
            PrototypeGeneratorInterfacePtr generator = new NodePrototypeGenerator<T, 128>( _serviceProvider );

            return _prototypeService->addPrototype( _category, Helper::stringizeString( _serviceProvider, _name, _length ), generator );
        }
    }

    bool registerNodePrototypes( ServiceProviderInterface * _serviceProvider )
    {
        PrototypeServiceInterface * prototypeService = Helper::getService<PrototypeServiceInterface>( _serviceProvider );

        if( prototypeService == nullptr )
        {
            return false;
        }

        tessel::const_string category = Helper::stringizeString( _serviceProvider, "Node" );

#define NODE_PROTOTYPE( T ) \
        if( s_addNodePrototype<T>( prototypeService, _serviceProvider, category, #T, sizeof( #T ) - 1 ) == false ) \
        { \
            return false; \
        }

        // Entity, Arrow, Scene and the other node types follow Node as their libraries come.
        NODE_PROTOTYPE( Node );

#undef NODE_PROTOTYPE

        return true;
    }
}
