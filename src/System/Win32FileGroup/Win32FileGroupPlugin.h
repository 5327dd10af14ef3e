#pragma once

#include "Kernel/Plugin/PluginBase.h"

namespace Tavik
{
    // The built-in plug-in that brings the "dir" file-group type: folders on disk.
    class Win32FileGroupPlugin
        : public PluginBase
    {
    protected:
        bool _initialize() override;
        void _finalize() override;
    };

    bool initPluginWin32FileGroup( PluginInterface ** _plugin );
}
