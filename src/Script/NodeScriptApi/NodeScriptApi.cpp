#include "Script/NodeScriptApi/NodeScriptApi.h"

#include "Script/ScriptClassWrappers/ScriptClassWrappers.h"
#include "Script/extract_TBlobject_type/extract_TBlobject_type.h"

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
#include "Foundation/String.h"
#include "Foundation/tessel/map.h"

#include "quillet/class_definition.h"
#include "quillet/extract_stl_map_type.h"

namespace Tavik
{
    void registerNodeScriptApi( ServiceProviderInterface * _serviceProvider )
    {
        quillet::type_cast_ptr blobject( new extract_TBlobject_type() );
        quillet::register_type_cast( quillet::class_info<TBlobject>(), blobject.get() );

        typedef tessel::map<tessel::const_string, WString> TMapParams;
        quillet::type_cast_ptr params( new quillet::extract_stl_map_type<tessel::const_string, WString, TMapParams>() );
        quillet::register_type_cast( quillet::class_info<TMapParams>(), params.get() );

        registerScriptClassWrappers( _serviceProvider );

        // Every base before the classes derived from it. Classes that have a class wrapper keep
        // its cast (false); the others get the binding's own.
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
