#pragma once

#include "Interface/PluginInterface.h"

namespace Tavik
{
    // Brings the "lz4" archivator, which every archive block of the engine's own files uses.
    class LZ4Plugin
        : public PluginInterface
    {
    public:
        LZ4Plugin();

    public:
        bool initialize( ServiceProviderInterface * _serviceProvider ) override;
        void finalize() override;
        void destroy() override;

    protected:
        ServiceProviderInterface * m_serviceProvider;
    };

    bool initPluginLZ4( PluginInterface ** _plugin );
}
