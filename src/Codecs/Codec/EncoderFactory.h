#pragma once

#include "Interface/Codec/EncoderFactoryInterface.h"

#include "Foundation/Factory/FactoryPoolStore.h"
#include "Foundation/tessel/const_string.h"

namespace Tavik
{
    // The one encoder factory: encoders of T from its own pool, eight at a time. Made with
    // plain new; its destroy deletes it.
    template<class T>
    class EncoderFactory
        : public EncoderFactoryInterface
    {
    public:
        EncoderFactory( ServiceProviderInterface * _serviceProvider, const tessel::const_string & _type )
            : m_serviceProvider( _serviceProvider )
            , m_type( _type )
        {
        }

        ~EncoderFactory() override
        {
        }

    public:
        EncoderInterfacePtr createEncoder() override
        {
            T * encoder = m_encoders.createObject();
            encoder->setServiceProvider( m_serviceProvider );

            return EncoderInterfacePtr( encoder );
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
        FactoryPoolStore<T, 8> m_encoders;
    };
}
