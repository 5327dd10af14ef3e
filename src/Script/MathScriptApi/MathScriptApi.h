#pragma once

#include "Foundation/Math/Polygon.h"

#include "quillet/python.h"

namespace Tavik
{
    class ServiceProviderInterface;

    // The points of the outer ring as a new list of vec2f, as they are stored; null with the
    // error pending when one cannot be made.
    PyObject * polygonPoints( const Polygon & _polygon );

    // Declares the value classes of the module "Tavik" (vec2f, vec3f, vec4f, box2f, Rect, quatf,
    // Polygon, Viewport, Color, Resolution) and the list of polygons, with the plain script forms
    // each accepts. Once, after the const strings and before the node API.
    void registerMathScriptApi( ServiceProviderInterface * _serviceProvider );
}
