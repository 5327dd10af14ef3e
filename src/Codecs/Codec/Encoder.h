/*
 * initialize stores the output stream before calling _initialize, so a subclass can already write
 * to it there; finalize runs _finalize and then drops the stream.
 */
#pragma once

#include "Interface/Codec/EncoderInterface.h"
#include "Interface/File/OutputStreamInterface.h"

namespace Tavik
{
    // The part every encoder shares: the once-only initialisation with the output stream.
    // Destruction releases the stream without _finalize.
    template<class I>
    class Encoder
        : public I
    {
    public:
        Encoder()
            : m_serviceProvider( nullptr )
            , m_initialize( false )
        {
        }

        ~Encoder() override
        {
        }

    public:
        void setServiceProvider( ServiceProviderInterface * _serviceProvider ) override
        {
            m_serviceProvider = _serviceProvider;
        }

        ServiceProviderInterface * getServiceProvider() const override
        {
            return m_serviceProvider;
        }

    public:
        bool initialize( const OutputStreamInterfacePtr & _stream ) override
        {
            // A second call is refused without a log and leaves the first stream in place.
            if( m_initialize == true )
            {
                return false;
            }

            // The stream stays held even when _initialize fails; finalize then returns early and
            // does not drop it.
            m_stream = _stream;

            m_initialize = this->_initialize();

            return m_initialize;
        }

        void finalize() override
        {
            // The flag is never cleared, so a second finalize runs _finalize again with the stream
            // already null.
            if( m_initialize == false )
            {
                return;
            }

            this->_finalize();

            m_stream = nullptr;
        }

    public:
        OutputStreamInterfacePtr getStream() const override
        {
            return m_stream;
        }

    protected:
        virtual bool _initialize()
        {
            return true;
        }

        virtual void _finalize()
        {
        }

    protected:
        ServiceProviderInterface * m_serviceProvider;
        OutputStreamInterfacePtr m_stream;
        bool m_initialize;
    };
}
