#include "Codecs/VideoCodecPlugin/VideoCodecPlugin.h"

#include "Codecs/Codec/DecoderFactory.h"
#include "Codecs/VideoDecoderGVF/VideoDecoderGVF.h"

#include "Foundation/Stringize/StringizeHelper.h"

namespace Tavik
{
    bool initPluginVideoCodec( PluginInterface ** _plugin )
    {
        if( _plugin == nullptr )
        {
            return false;
        }

        *_plugin = new VideoCodecPlugin();

        return true;
    }

    VideoCodecPlugin::VideoCodecPlugin()
        : m_serviceProvider( nullptr )
    {
    }

    VideoCodecPlugin::~VideoCodecPlugin()
    {
    }

    bool VideoCodecPlugin::initialize( ServiceProviderInterface * _serviceProvider )
    {
        m_serviceProvider = _serviceProvider;

        tessel::const_string type = Helper::stringizeString( m_serviceProvider, "gvfVideo", (std::size_t)-1 );

        m_decoders.emplace_back( new DecoderFactory<VideoDecoderGVF>( m_serviceProvider, type ) );

        Helper::registerDecoderFactories( m_serviceProvider, m_decoders );

        return true;
    }

    void VideoCodecPlugin::finalize()
    {
        Helper::unregisterDecoderFactories( m_serviceProvider, m_decoders );
    }

    void VideoCodecPlugin::destroy()
    {
        delete this;
    }
}
