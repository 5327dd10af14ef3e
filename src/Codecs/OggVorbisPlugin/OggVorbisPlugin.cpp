/*
 * Creates the Ogg Vorbis codec plugin and, once initialized, registers two decoder factories that
 * both build SoundDecoderOGGVorbis, one under each sound type, then binds the file extension "ogg"
 * to the first type. finalize unregisters the same factory list that initialize filled, so
 * initialize must run before it.
 */
#include "Codecs/OggVorbisPlugin/OggVorbisPlugin.h"

#include "Codecs/Codec/CodecFactory.h"
#include "Codecs/SoundDecoderOGGVorbis/SoundDecoderOGGVorbis.h"

#include "Interface/Codec/CodecServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

namespace Tavik
{
    // Entry point for the plugin loader: on success the new plugin belongs to the caller, who
    // releases it through destroy rather than delete.
    bool initPluginOggVorbisCodec( PluginInterface ** _plugin )
    {
        // A null out-pointer is refused before anything is allocated, so nothing is created that
        // no one could free.
        if( _plugin == nullptr )
        {
            return false;
        }

        *_plugin = new OggVorbisPlugin();

        return true;
    }

    OggVorbisPlugin::OggVorbisPlugin()
        : m_serviceProvider( nullptr )
    {
    }

    OggVorbisPlugin::~OggVorbisPlugin()
    {
    }

    bool OggVorbisPlugin::initialize( ServiceProviderInterface * _serviceProvider )
    {
        m_serviceProvider = _serviceProvider;

        // Both type names are interned through the service provider; the same strings serve as
        // factory keys and as the target of the extension binding below, so they must match.
        tessel::const_string oggType = Helper::stringizeString( m_serviceProvider, "oggSound", (std::size_t)-1 );
        tessel::const_string ogvType = Helper::stringizeString( m_serviceProvider, "ogvSound", (std::size_t)-1 );

        // Two factories of one decoder class: files tagged with either type decode the same way.
        m_decoders.emplace_back( new DecoderFactory<SoundDecoderOGGVorbis>( m_serviceProvider, oggType ) );
        m_decoders.emplace_back( new DecoderFactory<SoundDecoderOGGVorbis>( m_serviceProvider, ogvType ) );

        // Only "ogg" is bound to an extension here, and it maps to oggSound; ogvSound is reached
        // only by naming that type directly.
        Helper::getService<CodecServiceInterface>( m_serviceProvider )->registerCodecExt( "ogg", oggType );

        // Registration happens once both factories exist, and m_decoders keeps them so finalize
        // unregisters exactly this set.
        Helper::registerDecoderFactories( m_serviceProvider, m_decoders );

        return true;
    }

    void OggVorbisPlugin::finalize()
    {
        Helper::unregisterDecoderFactories( m_serviceProvider, m_decoders );
    }

    void OggVorbisPlugin::destroy()
    {
        // Pairs with the new in initPluginOggVorbisCodec; the object must not be touched after
        // this call.
        delete this;
    }
}
