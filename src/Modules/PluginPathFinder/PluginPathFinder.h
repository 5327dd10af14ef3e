#pragma once

#include "Interface/Kernel/ModuleFactoryInterface.h"

#include "Kernel/Plugin/PluginBase.h"

namespace Tavik
{
    // The built-in plug-in that makes the gameplay modules startable by name:
    // "ModulePathFinder", "ModuleAreaOfInterest" and "ModuleCollisionGround". The game
    // configuration's [Modules] list then names the ones to run.
    class PluginPathFinder
        : public PluginBase
    {
    public:
        PluginPathFinder();
        ~PluginPathFinder() override;

    protected:
        bool _initialize() override;
        void _finalize() override;

    protected:
        ModuleFactoryInterfacePtr m_factoryPathFinder;
        ModuleFactoryInterfacePtr m_factoryAreaOfInterest;
        ModuleFactoryInterfacePtr m_factoryCollisionGround;
    };

    bool initPluginPathFinder( PluginInterface ** _plugin );
}
