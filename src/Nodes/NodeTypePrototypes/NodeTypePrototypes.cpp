/*
 * Registers the two particle emitter node types with a prototype registrar under the category
 * "Node". Each type is registered under its class name, with 128 as the generator's template
 * argument, and the registrar reports whether registration succeeded.
 */
#include "Nodes/NodeTypePrototypes/NodeTypePrototypes.h"

#include "Nodes/ParticleEmitter/ParticleEmitter.h"
#include "Nodes/ParticleEmitter2/ParticleEmitter2.h"

#include "Scene/NodePrototypeGenerator/NodePrototypeGenerator.h"

#include "Foundation/Prototype/PrototypeRegistrar.h"

namespace Tavik
{
    bool registerNodeTypePrototypes( ServiceProviderInterface * _serviceProvider )
    {
        PrototypeRegistrar registrar( _serviceProvider, "Node" );

        // Start-up order, as in the application's table of node types.
        registrar.add<NodePrototypeGenerator<ParticleEmitter, 128>>( "ParticleEmitter" );
        registrar.add<NodePrototypeGenerator<ParticleEmitter2, 128>>( "ParticleEmitter2" );

        return registrar.isSuccessful();
    }
}
