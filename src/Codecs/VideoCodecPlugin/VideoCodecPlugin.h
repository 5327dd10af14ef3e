#pragma once

#include "Codecs/Codec/DecoderFactoryHelper.h"

#include "Kernel/Plugin/PluginBase.h"

namespace Tavik
{
    // Brings the video decoder "gvfVideo". No extension: video resources name their codec.
    class VideoCodecPlugin
        : public PluginBase
    {
    protected:
        bool _initialize() override;
        void _finalize() override;

    protected:
        TVectorDecoderFactories m_decoders;
    };

    bool initPluginVideoCodec( PluginInterface ** _plugin );
}
