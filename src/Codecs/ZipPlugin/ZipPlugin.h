#pragma once

#include "Kernel/Plugin/PluginBase.h"

namespace Tavik
{
    // Brings the "zip" file-group type and the "zip" archivator.
    class ZipPlugin
        : public PluginBase
    {
    protected:
        bool _initialize() override;
        void _finalize() override;
    };

    bool initPluginZip( PluginInterface ** _plugin );
}
