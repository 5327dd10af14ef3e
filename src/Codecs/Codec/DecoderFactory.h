#pragma once

#include "Interface/Codec/DecoderFactoryInterface.h"

#include "Foundation/Factory/FactoryPoolStore.h"
#include "Foundation/tessel/const_string.h"

namespace Tavik
{
    // The one decoder factory: decoders of T from its own pool, eight at a time. Made with
    // plain new; its destroy deletes it.
    template<class T>
    class DecoderFactory
        : public DecoderFactoryInterface
    {
    public:
        DecoderFactory( ServiceProviderInterface * _serviceProvider, const tessel::const_string & _type )
            : m_serviceProvider( _serviceProvider )
            , m_type( _type )
        {
        }

        ~DecoderFactory() override
        {
        }

    public:
        DecoderInterfacePtr createDecoder() override
        {
            T * decoder = m_decoders.createObject();
            decoder->setServiceProvider( m_serviceProvider );

            return DecoderInterfacePtr( decoder );
        }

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
        ServiceProviderInterface * m_serviceProvider;
        tessel::const_string m_type;
        FactoryPoolStore<T, 8> m_decoders;
    };
}
