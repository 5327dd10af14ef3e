#pragma once

#include "Interface/Codec/DecoderFactoryInterface.h"
#include "Interface/Codec/EncoderFactoryInterface.h"

#include "Foundation/Factory/FactoryPoolStore.h"
#include "Foundation/tessel/const_string.h"

namespace Tavik
{
    // The one codec factory: codecs of T from its own pool, eight at a time, each handed the
    // service provider. Made with plain new; its destroy deletes it. Interface is the decoder or
    // the encoder factory's; the two differ only in the name of the call that makes one.
    template<class T, class Interface>
    class CodecFactory
        : public Interface
    {
    public:
        CodecFactory( ServiceProviderInterface * _serviceProvider, const tessel::const_string & _type )
            : m_serviceProvider( _serviceProvider )
            , m_type( _type )
        {
        }

        ~CodecFactory() override
        {
        }

    public:
        const tessel::const_string & getType() const override
        {
            return m_type;
        }

    public:
        void destroy() override
        {
            delete this;
        }

    protected:
        T * makeCodec_()
        {
            T * codec = m_codecs.createObject();
            codec->setServiceProvider( m_serviceProvider );

            return codec;
        }

    protected:
        ServiceProviderInterface * m_serviceProvider;
        tessel::const_string m_type;
        FactoryPoolStore<T, 8> m_codecs;
    };

    template<class T>
    class DecoderFactory
        : public CodecFactory<T, DecoderFactoryInterface>
    {
    public:
        using CodecFactory<T, DecoderFactoryInterface>::CodecFactory;

    public:
        DecoderInterfacePtr createDecoder() override
        {
            return DecoderInterfacePtr( this->makeCodec_() );
        }
    };

    template<class T>
    class EncoderFactory
        : public CodecFactory<T, EncoderFactoryInterface>
    {
    public:
        using CodecFactory<T, EncoderFactoryInterface>::CodecFactory;

    public:
        EncoderInterfacePtr createEncoder() override
        {
            return EncoderInterfacePtr( this->makeCodec_() );
        }
    };
}
