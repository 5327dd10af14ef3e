#pragma once

#include "Codecs/Codec/DecoderFactoryHelper.h"

#include "Interface/PluginInterface.h"

namespace Tavik
{
    // Brings the video decoder "gvfVideo". No extension: video resources name their codec.
    class VideoCodecPlugin
        : public PluginInterface
    {
    public:
        VideoCodecPlugin();
        ~VideoCodecPlugin() override;

    public:
        bool initialize( ServiceProviderInterface * _serviceProvider ) override;
        void finalize() override;
        void destroy() override;

    protected:
        ServiceProviderInterface * m_serviceProvider;
        TVectorDecoderFactories m_decoders;
    };

    bool initPluginVideoCodec( PluginInterface ** _plugin );
}
