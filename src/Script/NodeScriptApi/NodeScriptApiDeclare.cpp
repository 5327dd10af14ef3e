#include "Script/NodeScriptApi/NodeScriptApiClasses.h"

#include "Scene/Affectorable/Affectorable.h"
#include "Scene/Colorable/Colorable.h"
#include "Scene/GlobalHandleAdapter/GlobalHandleAdapter.h"
#include "Scene/Layer/Layer.h"
#include "Scene/Node/Node.h"
#include "Scene/Renderable/Renderable.h"
#include "Scene/Transformation3D/Transformation3D.h"

#include "Foundation/Identity/Identity.h"
#include "Foundation/Resource/Resource.h"
#include "Foundation/Scriptable/Scriptable.h"

#include "quillet/class_definition.h"

namespace Tavik
{
    void declareNodeScriptClasses()
    {
        // In the order scripts rely on, every base before the classes derived from it. Classes
        // with a class wrapper keep its cast (false); the others get the binding's own.
        quillet::interface_scope<Scriptable>( "Scriptable", true );
        quillet::interface_scope<Identity>( "Identity", true );
        quillet::interface_scope<Transformation3D>( "Transformation3D", true );
        quillet::interface_scope<Resource>( "Resource", true );
        quillet::interface_scope<Renderable>( "Renderable", true );
        quillet::interface_scope<Colorable>( "Colorable", true );
        quillet::interface_scope<GlobalHandleAdapter>( "GlobalHandleAdapter", true );
        quillet::interface_scope<Affectorable>( "Affectorable", true );
        quillet::interface_scope<Node, Scriptable, Identity, Transformation3D, Colorable, Resource, Renderable, GlobalHandleAdapter, Affectorable>( "Node", false );
        quillet::interface_scope<Layer, Node>( "Layer", false );
    }
}
