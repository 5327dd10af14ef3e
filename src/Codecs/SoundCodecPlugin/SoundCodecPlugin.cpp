/*
 * Plugin that adds the WAV sound decoder. initialize names the type "wavSound", keeps a factory
 * for SoundDecoderWAV under it, maps the extension "wav" to it and registers the factories.
 * finalize unregisters that same list.
 */
#include "Codecs/SoundCodecPlugin/SoundCodecPlugin.h"

#include "Codecs/Codec/CodecFactory.h"
#include "Codecs/SoundDecoderWAV/SoundDecoderWAV.h"

#include "Interface/Codec/CodecServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

namespace Tavik
{
    bool initPluginSoundCodec( PluginInterface ** _plugin )
    {
        if( _plugin == nullptr )
        {
            return false;
        }

        *_plugin = new SoundCodecPlugin();

        return true;
    }

    SoundCodecPlugin::SoundCodecPlugin()
        : m_serviceProvider( nullptr )
    {
    }

    SoundCodecPlugin::~SoundCodecPlugin()
    {
    }

    bool SoundCodecPlugin::initialize( ServiceProviderInterface * _serviceProvider )
    {
        m_serviceProvider = _serviceProvider;

        tessel::const_string type = Helper::stringizeString( m_serviceProvider, "wavSound", (std::size_t)-1 );

        m_decoders.emplace_back( new DecoderFactory<SoundDecoderWAV>( m_serviceProvider, type ) );

        // With this mapping a file ending in "wav" resolves to the "wavSound" decoder type.
        Helper::getService<CodecServiceInterface>( m_serviceProvider )->registerCodecExt( "wav", type );

        Helper::registerDecoderFactories( m_serviceProvider, m_decoders );

        return true;
    }

    void SoundCodecPlugin::finalize()
    {
        // Must follow initialize: it unregisters the factories kept in m_decoders and uses the
        // provider stored there.
        Helper::unregisterDecoderFactories( m_serviceProvider, m_decoders );
    }

    void SoundCodecPlugin::destroy()
    {
        delete this;
    }
}
