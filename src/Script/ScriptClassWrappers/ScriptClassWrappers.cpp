#include "Script/ScriptClassWrappers/ScriptClassWrappers.h"

#include "Scene/Layer/Layer.h"
#include "Scene/Node/Node.h"

namespace Tavik
{
    void registerScriptClassWrappers( ServiceProviderInterface * _serviceProvider )
    {
        // In the order of the node and resource classes; the classes of the node types, the
        // resources and the gameplay modules take their places here as their libraries come.
        registerScriptClassWrapper<Node>( _serviceProvider, "Node" );
        registerScriptClassWrapper<Layer>( _serviceProvider, "Layer" );
    }
}
