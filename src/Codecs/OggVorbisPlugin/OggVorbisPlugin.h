/*
 * Declares the Ogg Vorbis plugin, which keeps the service provider given to initialize and owns
 * its decoder factories, plus the free function that creates it.
 */
#pragma once

#include "Codecs/Codec/DecoderFactoryHelper.h"

#include "Interface/Kernel/PluginInterface.h"

namespace Tavik
{
    // Brings the sound decoders "oggSound" and "ogvSound" and the extension "ogg".
    class OggVorbisPlugin
        : public PluginInterface
    {
    public:
        OggVorbisPlugin();
        ~OggVorbisPlugin() override;

    public:
        bool initialize( ServiceProviderInterface * _serviceProvider ) override;
        void finalize() override;
        void destroy() override;

    protected:
        ServiceProviderInterface * m_serviceProvider;
        // Filled by initialize and kept until finalize unregisters the same factories.
        TVectorDecoderFactories m_decoders;
    };

    bool initPluginOggVorbisCodec( PluginInterface ** _plugin );
}
