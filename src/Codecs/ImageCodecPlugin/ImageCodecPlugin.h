#pragma once

#include "Interface/Kernel/PluginInterface.h"
#include "Interface/Codec/DecoderFactoryInterface.h"
#include "Interface/Codec/EncoderFactoryInterface.h"

#include "Foundation/tessel/stl_allocator.h"

#include <vector>

namespace Tavik
{
    // The built-in image codecs: registers their decoder and encoder factories and the file
    // extensions of the engine's formats with "CodecService". Finalising takes the factories
    // back; the extensions stay.
    class ImageCodecPlugin
        : public PluginInterface
    {
    public:
        ImageCodecPlugin();
        ~ImageCodecPlugin() override;

    public:
        bool initialize( ServiceProviderInterface * _serviceProvider ) override;
        void finalize() override;
        void destroy() override;

    protected:
        template<class T>
        void addDecoder_( const char * _type );

        template<class T>
        void addEncoder_( const char * _type );

        template<class T>
        void registerDataflow_( const char * _type );

        void registerExtension_( const char * _ext, const char * _type );

    protected:
        ServiceProviderInterface * m_serviceProvider;

        typedef std::vector<DecoderFactoryInterfacePtr, tessel::stl_allocator<DecoderFactoryInterfacePtr>> TVectorDecoders;
        TVectorDecoders m_decoders;

        typedef std::vector<EncoderFactoryInterfacePtr, tessel::stl_allocator<EncoderFactoryInterfacePtr>> TVectorEncoders;
        TVectorEncoders m_encoders;
    };

    bool initPluginImageCodec( PluginInterface ** _plugin );
}
