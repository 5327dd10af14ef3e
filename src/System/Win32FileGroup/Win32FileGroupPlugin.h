#pragma once

#include "Interface/PluginInterface.h"

namespace Tavik
{
    // The built-in plug-in that brings the "dir" file-group type: folders on disk.
    class Win32FileGroupPlugin
        : public PluginInterface
    {
    public:
        Win32FileGroupPlugin();

    public:
        bool initialize( ServiceProviderInterface * _serviceProvider ) override;
        void finalize() override;
        void destroy() override;

    protected:
        ServiceProviderInterface * m_serviceProvider;
    };

    bool initPluginWin32FileGroup( PluginInterface ** _plugin );
}
