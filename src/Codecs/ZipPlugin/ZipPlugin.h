#pragma once

#include "Interface/PluginInterface.h"

namespace Tavik
{
    // Brings the "zip" file-group type and the "zip" archivator.
    class ZipPlugin
        : public PluginInterface
    {
    public:
        ZipPlugin();

    public:
        bool initialize( ServiceProviderInterface * _serviceProvider ) override;
        void finalize() override;
        void destroy() override;

    protected:
        ServiceProviderInterface * m_serviceProvider;
    };

    bool initPluginZip( PluginInterface ** _plugin );
}
