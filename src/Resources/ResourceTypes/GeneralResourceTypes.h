#pragma once

namespace Tavik
{
    class ServiceProviderInterface;

    // Registers the resource types other than images, animations and cursors with
    // "PrototypeService" in the category "Resource", each with its own pool: emitter
    // containers, emitters, particles, shapes, 3D models, sounds, videos, hit masks, windows,
    // files and internal objects. The application runs it once at start-up, beside the image
    // group's registration. False after a message when a type could not be registered.
    bool registerGeneralResourceTypes( ServiceProviderInterface * _serviceProvider );
}
