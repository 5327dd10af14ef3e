/*
 * Creates the image codec plugin. On initialize it builds decoder and encoder factories for each
 * format type string, maps file extensions to those types in the codec service, and registers the
 * movie and model dataflows with the data service when that service exists. Decoder factories are
 * kept in m_decoders and handed over in one batch through the helper. Encoder factories in
 * m_encoders are registered one by one under their own type. finalize undoes the decoder, dataflow
 * and encoder registrations through the same service provider, so it must follow initialize.
 * destroy deletes the object that initPluginImageCodec allocated with new.
 */
#include "Codecs/ImageCodecPlugin/ImageCodecPlugin.h"

#include "Codecs/Codec/CodecFactory.h"
#include "Codecs/Codec/DecoderFactoryHelper.h"
#include "Codecs/DataflowAEK/DataflowAEK.h"
#include "Codecs/DataflowFactory/DataflowFactory.h"
#include "Codecs/DataflowMDL/DataflowMDL.h"
#include "Codecs/ImageDecoderACF/ImageDecoderACF.h"
#include "Codecs/ImageDecoderDDS/ImageDecoderDDS.h"
#include "Codecs/ImageDecoderETC1/ImageDecoderETC1.h"
#include "Codecs/ImageDecoderHTF/ImageDecoderHTF.h"
#include "Codecs/ImageDecoderJPEG/ImageDecoderJPEG.h"
#include "Codecs/ImageDecoderPNG/ImageDecoderPNG.h"
#include "Codecs/ImageDecoderPVRTC/ImageDecoderPVRTC.h"
#include "Codecs/ImageDecoderWEBP/ImageDecoderWEBP.h"
#include "Codecs/ImageEncoderACF/ImageEncoderACF.h"
#include "Codecs/ImageEncoderHTF/ImageEncoderHTF.h"
#include "Codecs/ImageEncoderJPEG/ImageEncoderJPEG.h"
#include "Codecs/ImageEncoderPNG/ImageEncoderPNG.h"
#include "Codecs/PickDecoderHIT/PickDecoderHIT.h"
#include "Codecs/PickEncoderHIT/PickEncoderHIT.h"

#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/Data/DataServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <cstring>

namespace Tavik
{
    namespace
    {
        tessel::const_string s_type( ServiceProviderInterface * _serviceProvider, const char * _type )
        {
            // Turns a C string into the engine's interned constant string through the service
            // provider. The length is measured with strlen, so _type must be nul-terminated and
            // not null.
            return Helper::stringizeString( _serviceProvider, _type, std::strlen( _type ) );
        }
    }

    bool initPluginImageCodec( PluginInterface ** _plugin )
    {
        // A null out-pointer gets no plugin, so nothing is allocated that could be lost.
        if( _plugin == nullptr )
        {
            return false;
        }

        *_plugin = new ImageCodecPlugin();

        // The caller owns the new plugin and releases it through destroy.
        return true;
    }

    ImageCodecPlugin::ImageCodecPlugin()
        : m_serviceProvider( nullptr )
    {
    }

    ImageCodecPlugin::~ImageCodecPlugin()
    {
    }

    template<class T>
    void ImageCodecPlugin::addDecoder_( const char * _type )
    {
        // The factory receives the service provider, so initialize sets m_serviceProvider before
        // the first add call.
        m_decoders.emplace_back( new DecoderFactory<T>( m_serviceProvider, s_type( m_serviceProvider, _type ) ) );
    }

    template<class T>
    void ImageCodecPlugin::addEncoder_( const char * _type )
    {
        m_encoders.emplace_back( new EncoderFactory<T>( m_serviceProvider, s_type( m_serviceProvider, _type ) ) );
    }

    template<class T>
    void ImageCodecPlugin::registerDataflow_( const char * _type )
    {
        // The data service is optional: without it the dataflow is skipped without a log line and
        // initialize still succeeds.
        DataServiceInterface * dataService = Helper::getService<DataServiceInterface>( m_serviceProvider );

        if( dataService == nullptr )
        {
            return;
        }

        DataflowFactory<T> factory( m_serviceProvider );
        // A factory that yields no dataflow leaves the type unregistered, while finalize still
        // calls unregisterDataflow for it.
        DataflowInterfacePtr dataflow = factory.createDataflow();

        if( dataflow != nullptr )
        {
            dataService->registerDataflow( s_type( m_serviceProvider, _type ), dataflow );
        }
    }

    void ImageCodecPlugin::registerExtension_( const char * _ext, const char * _type )
    {
        // The result of registerCodecExt is dropped, so an extension the service rejects does not
        // stop initialization.
        Helper::getService<CodecServiceInterface>( m_serviceProvider )->registerCodecExt( _ext, s_type( m_serviceProvider, _type ) );
    }

    bool ImageCodecPlugin::initialize( ServiceProviderInterface * _serviceProvider )
    {
        // Stored first, because every helper called below reads m_serviceProvider.
        m_serviceProvider = _serviceProvider;

        this->addDecoder_<ImageDecoderPNG>( "pngImage" );
        this->addDecoder_<ImageDecoderJPEG>( "jpegImage" );
        this->addDecoder_<ImageDecoderWEBP>( "webpImage" );
        this->addDecoder_<ImageDecoderPVRTC>( "pvrImage" );
        this->addDecoder_<ImageDecoderETC1>( "etcImage" );
        this->addDecoder_<ImageDecoderDDS>( "ddsImage" );
        this->addDecoder_<ImageDecoderHTF>( "htfImage" );
        this->addDecoder_<ImageDecoderACF>( "acfImage" );
        this->addDecoder_<PickDecoderHIT>( "hitPick" );

        // The whole extension table of the engine's images, hit masks, movies and models; the
        // results are not looked at ("webpImage" has none, "crnImage" has no decoder).
        const char * const extensions[][2] = {
            {"png", "pngImage"},
            {"PNG", "pngImage"},
            {"jpg", "jpegImage"},
            {"jpeg", "jpegImage"},
            {"pvr", "pvrImage"},
            {"dds", "ddsImage"},
            {"etc", "etcImage"},
            {"crn", "crnImage"},
            {"htf", "htfImage"},
            {"acf", "acfImage"},
            {"hit", "hitPick"},
            {"aek", "aekMovie"},
            {"mdz", "mdzModel"},
        };

        // Each row is {extension, type}, so "png" and "PNG" are registered as two separate
        // extensions rather than folded to one case here.
        for( const auto & extension : extensions )
        {
            this->registerExtension_( extension[0], extension[1] );
        }

        this->addEncoder_<ImageEncoderPNG>( "pngImage" );
        this->addEncoder_<ImageEncoderJPEG>( "jpegImage" );
        this->addEncoder_<ImageEncoderHTF>( "htfImage" );
        this->addEncoder_<ImageEncoderACF>( "acfImage" );
        this->addEncoder_<PickEncoderHIT>( "hitPick" );

        // All decoder factories are registered in one call after the extension table, while the
        // encoders follow below one at a time.
        Helper::registerDecoderFactories( m_serviceProvider, m_decoders );

        // The movie frame pack and model pack dataflows, for programs that run the data service.
        this->registerDataflow_<DataflowAEK>( "aekMovie" );
        this->registerDataflow_<DataflowMDL>( "mdzModel" );

        CodecServiceInterface * codecService = Helper::getService<CodecServiceInterface>( m_serviceProvider );

        for( const EncoderFactoryInterfacePtr & factory : m_encoders )
        {
            // Each encoder is registered under the type its factory reports, which comes from the
            // string given to addEncoder_.
            codecService->registerEncoder( factory->getType(), factory );
        }

        return true;
    }

    void ImageCodecPlugin::finalize()
    {
        // Decoders are taken back from the same list that registered them, and m_decoders itself
        // keeps its entries.
        Helper::unregisterDecoderFactories( m_serviceProvider, m_decoders );

        DataServiceInterface * dataService = Helper::getService<DataServiceInterface>( m_serviceProvider );

        if( dataService != nullptr )
        {
            // These names must match the ones passed to registerDataflow_ in initialize, or the
            // dataflows stay registered.
            dataService->unregisterDataflow( s_type( m_serviceProvider, "aekMovie" ) );
            dataService->unregisterDataflow( s_type( m_serviceProvider, "mdzModel" ) );
        }

        CodecServiceInterface * codecService = Helper::getService<CodecServiceInterface>( m_serviceProvider );

        for( const EncoderFactoryInterfacePtr & factory : m_encoders )
        {
            // Unregistered by the same type string they were registered under in initialize.
            codecService->unregisterEncoder( factory->getType() );
        }

        // Empties the encoder list after unregistering, so a later initialize starts from no
        // encoders.
        m_encoders.clear();
    }

    void ImageCodecPlugin::destroy()
    {
        // The object deletes itself, so no member may be touched after destroy returns.
        delete this;
    }
}
