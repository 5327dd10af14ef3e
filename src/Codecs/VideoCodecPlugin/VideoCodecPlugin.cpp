/*
 * Adds the "gvfVideo" decoder factory to the codec service when the plugin starts and removes the
 * same factory list when it stops.
 */
#include "Codecs/VideoCodecPlugin/VideoCodecPlugin.h"

#include "Codecs/Codec/CodecFactory.h"
#include "Codecs/VideoDecoderGVF/VideoDecoderGVF.h"

#include "Kernel/Stringize/StringizeHelper.h"

PLUGIN_FACTORY( VideoCodec, Tavik::VideoCodecPlugin )

namespace Tavik
{
    bool VideoCodecPlugin::_initialize()
    {
        tessel::const_string type = Helper::stringizeString( m_serviceProvider, "gvfVideo" );

        m_decoders.emplace_back( new DecoderFactory<VideoDecoderGVF>( m_serviceProvider, type ) );

        Helper::registerDecoderFactories( m_serviceProvider, m_decoders );

        return true;
    }

    void VideoCodecPlugin::_finalize()
    {
        // Unregisters exactly the list filled in _initialize.
        Helper::unregisterDecoderFactories( m_serviceProvider, m_decoders );
    }
}
