/*
 * Registers the engine's script bindings in a fixed order. First come the shared method object and
 * the casts for blobs, allocator-backed vectors and parameter maps. Then come the class wrappers,
 * the class declarations, each family's methods and the free functions.
 */
#include "Script/NodeScriptApi/NodeScriptApi.h"
#include "Script/NodeScriptApi/NodeScriptApiClasses.h"

#include "Script/NodeScriptMethod/NodeScriptFunctions.h"
#include "Script/NodeScriptMethod/NodeScriptMethod.h"
#include "Script/ScriptClassWrappers/ScriptClassWrappers.h"
#include "Script/extract_TBlobject_type/extract_TBlobject_type.h"

#include "Foundation/String.h"
#include "Foundation/tessel/map.h"

#include "Resources/ResourceImage/ResourceImage.h"

#include "Nodes/HotSpot/HotSpot.h"

#include "Foundation/tessel/stl_allocator.h"

#include "quillet/extract_stl_map_type.h"
#include "quillet/extract_stl_vector_type.h"

namespace Tavik
{
    namespace
    {
        // Made once and kept for the rest of the run: every bound method points at it.
        NodeScriptMethod * s_nodeScriptMethod = nullptr;
    }

    void registerNodeScriptApi( ServiceProviderInterface * _serviceProvider )
    {
        // A second call reuses the first object and the service provider it was made with.
        if( s_nodeScriptMethod == nullptr )
        {
            s_nodeScriptMethod = new NodeScriptMethod( _serviceProvider );
        }

        quillet::type_cast_ptr blobject( new extract_TBlobject_type() );
        quillet::register_type_cast( quillet::class_info<TBlobject>(), blobject.get() );

        // A vector using tessel::stl_allocator is a different type from a std::vector with the
        // default allocator, so each needs its own cast registered under this exact type.
        typedef std::vector<ResourceImage *, tessel::stl_allocator<ResourceImage *>> TVectorImages;
        quillet::type_cast_ptr images( new quillet::extract_stl_vector_type<ResourceImage *, TVectorImages>() );
        quillet::register_type_cast( quillet::class_info<TVectorImages>(), images.get() );

        typedef std::vector<HotSpot *, tessel::stl_allocator<HotSpot *>> TVectorHotSpots;
        quillet::type_cast_ptr hotspots( new quillet::extract_stl_vector_type<HotSpot *, TVectorHotSpots>() );
        quillet::register_type_cast( quillet::class_info<TVectorHotSpots>(), hotspots.get() );

        typedef tessel::map<tessel::const_string, WString> TMapParams;
        quillet::type_cast_ptr params( new quillet::extract_stl_map_type<tessel::const_string, WString, TMapParams>() );
        quillet::register_type_cast( quillet::class_info<TMapParams>(), params.get() );

        // Before the declarations, since the classes declared with false keep the wrapper's cast.
        registerScriptClassWrappers( _serviceProvider );

        declareNodeScriptClasses();

        // Every step but the resource one binds its proxy members to this same method object.
        defineKernelScriptMethods( s_nodeScriptMethod );
        defineResourceScriptMethods();
        defineNodeScriptMethods( s_nodeScriptMethod );
        defineNodeTypeScriptMethods( s_nodeScriptMethod );
        defineTextFieldScriptMethods( s_nodeScriptMethod );
        defineMovieScriptMethods( s_nodeScriptMethod );
        defineReactingNodeScriptMethods( s_nodeScriptMethod );

        // Free functions come last, bound to the same object as the proxy members.
        registerNodeScriptFunctions( s_nodeScriptMethod );
    }
}
