#pragma once

#include "Kernel/Plugin/PluginBase.h"

namespace Tavik
{
    // Brings the "lz4" archivator, which every archive block of the engine's own files uses.
    class LZ4Plugin
        : public PluginBase
    {
    protected:
        bool _initialize() override;
        void _finalize() override;
    };

    bool initPluginLZ4( PluginInterface ** _plugin );
}
