#pragma once

namespace Tavik
{
    class ServiceProviderInterface;

    // The image resource kinds, image data and the frame animation, each under its type name.
    bool registerImageResourceTypes( ServiceProviderInterface * _serviceProvider );
}
