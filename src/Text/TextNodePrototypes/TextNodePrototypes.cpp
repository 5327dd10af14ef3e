/*
 * Registers the text library's scene nodes with the prototype registrar, one node generator per
 * node class, and reports whether every registration went through.
 */
#include "Text/TextNodePrototypes/TextNodePrototypes.h"

#include "Text/TextField/TextField.h"

#include "Scene/NodePrototypeGenerator/NodePrototypeGenerator.h"

#include "Foundation/Prototype/PrototypeRegistrar.h"

namespace Tavik
{
    bool registerTextNodePrototypes( ServiceProviderInterface * _serviceProvider )
    {
        PrototypeRegistrar registrar( _serviceProvider, "Node" );

        registrar.add<NodePrototypeGenerator<TextField, 128>>( "TextField" );

        return registrar.isSuccessful();
    }
}
