#pragma once

namespace Tavik
{
    class ServiceProviderInterface;

    // Declares the value classes of the module "Tavik" (vec2f, vec3f, vec4f, box2f, Rect, quatf,
    // Polygon, Viewport, Color, Resolution) and the list of polygons, with the plain script forms
    // each accepts. Once, after the const strings and before the node API.
    void registerMathScriptApi( ServiceProviderInterface * _serviceProvider );
}
