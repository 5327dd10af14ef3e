#pragma once

namespace Tavik
{
    class ServiceProviderInterface;

    // The two cursor kinds, each under its type name.
    bool registerCursorResourceTypes( ServiceProviderInterface * _serviceProvider );
}
