/*
 * Declares the WAV sound codec plugin and its entry function.
 */
#pragma once

#include "Codecs/Codec/DecoderFactoryHelper.h"

#include "Interface/Kernel/PluginInterface.h"

namespace Tavik
{
    // Brings the sound decoder "wavSound" and the extension "wav".
    class SoundCodecPlugin
        : public PluginInterface
    {
    public:
        SoundCodecPlugin();
        ~SoundCodecPlugin() override;

    public:
        bool initialize( ServiceProviderInterface * _serviceProvider ) override;
        void finalize() override;
        void destroy() override;

    protected:
        // Set in initialize and used again by finalize.
        ServiceProviderInterface * m_serviceProvider;
        // The factories initialize registers and finalize unregisters.
        TVectorDecoderFactories m_decoders;
    };

    // Stores a new plugin in _plugin; false only when _plugin is null.
    bool initPluginSoundCodec( PluginInterface ** _plugin );
}
