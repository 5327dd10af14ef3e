#pragma once

#include "Interface/Kernel/PluginInterface.h"

namespace Tavik
{
    class ParticleSystemInterface;

    // The particle plug-in: it registers its particle system as "ParticleSystem" and takes it
    // away again before it goes.
    class Flarewick
        : public PluginInterface
    {
    public:
        Flarewick();
        ~Flarewick() override;

    public:
        bool initialize( ServiceProviderInterface * _serviceProvider ) override;
        void finalize() override;
        void destroy() override;

    protected:
        ServiceProviderInterface * m_serviceProvider;
        ParticleSystemInterface * m_particleSystem;
    };

    // The built-in plug-ins' creator, with the library export's body.
    bool initPluginFlarewick( PluginInterface ** _plugin );
}
