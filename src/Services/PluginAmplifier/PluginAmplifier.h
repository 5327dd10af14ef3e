#pragma once

#include "Kernel/Plugin/PluginBase.h"

namespace Tavik
{
    class AmplifierInterface;

    // Brings the music player, "Amplifier". The playlist resource type it plays is registered
    // with the other resource types.
    class PluginAmplifier
        : public PluginBase
    {
    public:
        PluginAmplifier();
        ~PluginAmplifier() override;

    protected:
        bool _initialize() override;
        void _finalize() override;

    protected:
        AmplifierInterface * m_amplifier;
    };

    bool initPluginAmplifier( PluginInterface ** _plugin );
}
