/*
 * Adds script methods to ResourceMovie and Movie. On the resource, every method binds a member
 * directly except hasLayer. On Movie, only the resource accessors bind directly, and the reverse
 * flag goes through the two free wrappers here. Everything else on Movie, about slots, sub-movies,
 * sockets, events, nodes, layers, timing and size, is a proxy member running on _method.
 */
#include "Script/NodeScriptApi/NodeScriptApiClasses.h"

#include "Script/NodeScriptMethod/NodeScriptMethod.h"

#include "Nodes/Movie/Movie.h"

#include "Resources/ResourceMovie/ResourceMovie.h"
#include "Resources/ResourceShape/ResourceShape.h"

#include "quillet/class_definition.h"

namespace Tavik
{
    namespace
    {
        // The reverse flag of the movie's animatable part, passed on to its layers.
        void Movie_setReverse( Movie * _movie, bool _value )
        {
            // A free wrapper, so that the flag binds as a proxy function that receives the movie
            // first.
            _movie->setReverse( _value );
        }

        // The read side of the same flag, bound as getReverse.
        bool Movie_getReverse( Movie * _movie )
        {
            return _movie->getReverse();
        }
    }

    // Like the other define steps, this runs after declareNodeScriptClasses has declared both
    // classes.
    void defineMovieScriptMethods( NodeScriptMethod * _method )
    {
        // getFrameDuration, getDuration, getFrameCount and getSize exist on both classes. Here
        // they bind ResourceMovie members, while Movie's versions are proxies, so the two calls go
        // through different code.
        quillet::class_definition<ResourceMovie>()
            .define_method( "getSize", &ResourceMovie::getSize )
            .define_method( "getLoopSegment", &ResourceMovie::getLoopSegment )
            .define_method( "getFrameCount", &ResourceMovie::getFrameCount )
            .define_method( "getFrameDuration", &ResourceMovie::getFrameDuration )
            .define_method( "getDuration", &ResourceMovie::getDuration )
            .define_method( "getSocketShape", &ResourceMovie::getSocketShape )
            .define_method( "hasAnchorPoint", &ResourceMovie::hasAnchorPoint )
            .define_method( "getAnchorPoint", &ResourceMovie::getAnchorPoint )
            .define_method_proxy_member( "hasLayer", _method, &NodeScriptMethod::s_ResourceMovie_hasLayer );

        // Slots, sub-movies, sockets and movie nodes each have a get/has pair bound as separate
        // proxies, and events have a set/has pair. getLayerPath, getLayerPath2 and
        // getLayerPathLength are three distinct proxies too.
        quillet::class_definition<Movie>()
            .define_method( "setResourceMovie", &Movie::setResourceMovie )
            .define_method( "getResourceMovie", &Movie::getResourceMovie )
            .define_method_proxy_function( "setReverse", &Movie_setReverse )
            .define_method_proxy_function( "getReverse", &Movie_getReverse )
            .define_method_proxy_member( "getMovieSlot", _method, &NodeScriptMethod::s_getMovieSlot )
            .define_method_proxy_member( "hasMovieSlot", _method, &NodeScriptMethod::s_hasMovieSlot )
            .define_method_proxy_member( "getSubMovie", _method, &NodeScriptMethod::s_getSubMovie )
            .define_method_proxy_member( "hasSubMovie", _method, &NodeScriptMethod::s_hasSubMovie )
            .define_method_proxy_member( "getSocket", _method, &NodeScriptMethod::s_getSocket )
            .define_method_proxy_member( "hasSocket", _method, &NodeScriptMethod::s_hasSocket )
            .define_method_proxy_member( "setMovieEvent", _method, &NodeScriptMethod::s_setMovieEvent )
            .define_method_proxy_member( "hasMovieEvent", _method, &NodeScriptMethod::s_hasMovieEvent )
            .define_method_proxy_member( "getSockets", _method, &NodeScriptMethod::s_getSockets )
            .define_method_proxy_member( "getSubMovies", _method, &NodeScriptMethod::s_getSubMovies )
            .define_method_proxy_member( "getMovieNode", _method, &NodeScriptMethod::s_getMovieNode )
            .define_method_proxy_member( "hasMovieNode", _method, &NodeScriptMethod::s_hasMovieNode )
            .define_method_proxy_member( "filterLayers", _method, &NodeScriptMethod::s_filterLayers )
            .define_method_proxy_member( "getFrameDuration", _method, &NodeScriptMethod::s_getFrameDuration )
            .define_method_proxy_member( "getDuration", _method, &NodeScriptMethod::s_getDuration )
            .define_method_proxy_member( "getFrameCount", _method, &NodeScriptMethod::s_getFrameCount )
            .define_method_proxy_member( "getSize", _method, &NodeScriptMethod::s_getSize )
            .define_method_proxy_member( "getLayerPath", _method, &NodeScriptMethod::s_getLayerPath )
            .define_method_proxy_member( "getLayerPath2", _method, &NodeScriptMethod::s_getLayerPath2 )
            .define_method_proxy_member( "getLayerPathLength", _method, &NodeScriptMethod::s_getLayerPathLength );
    }
}
