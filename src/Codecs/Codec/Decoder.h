/*
 * A decoder runs initialize once, then prepareData hands the stream to the subclass's _prepareData
 * and marks where the data begins. rewind seeks back to that mark. finalize runs _finalize and
 * drops the stream, and _destroy calls finalize, so releasing a decoder finalises it.
 */
#pragma once

#include "Interface/Codec/DecoderInterface.h"
#include "Interface/File/InputStreamInterface.h"

#include "Kernel/Log/Logger.h"

#include <cstdint>

namespace Tavik
{
    // The part every decoder shares: the once-only life cycle, the held stream and the
    // position right behind the header, to which the default rewind goes back.
    template<class I>
    class Decoder
        : public I
    {
    public:
        Decoder()
            : m_serviceProvider( nullptr )
            , m_dataStart( 0 )
            , m_initialize( false )
        {
        }

        ~Decoder() override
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
        // A failed _initialize leaves the flag false, so initialize may be tried again; only a
        // success blocks a second call.
        bool initialize() override
        {
            if( m_initialize == true )
            {
                LOGGER_ERROR( m_serviceProvider )("Decoder::initialize: alredy initialize!"
                    );

                return false;
            }

            m_initialize = this->_initialize();

            return m_initialize;
        }

        // The flag stays set: a decoder finalised by its user finalises again when released,
        // so every _finalize copes with being run twice.
        void finalize() override
        {
            if( m_initialize == false )
            {
                LOGGER_ERROR( m_serviceProvider )("Decoder::initialize: alredy finalize!"
                    );

                return;
            }

            this->_finalize();

            m_stream = nullptr;
        }

    public:
        const InputStreamInterfacePtr & getStream() const override
        {
            return m_stream;
        }

    public:
        bool prepareData( const InputStreamInterfacePtr & _stream ) override
        {
            // The stream is kept even when null or when _prepareData fails; only a success moves
            // m_dataStart.
            m_stream = _stream;

            if( m_stream == nullptr )
            {
                LOGGER_ERROR( m_serviceProvider )("Decoder::prepareData: stream is null"
                    );

                return false;
            }

            if( this->_prepareData() == false )
            {
                return false;
            }

            // Whatever _prepareData read leaves the stream past it, so tell here is where the data
            // starts; the default _rewind and CompressedImageDecoder's level lookup both count
            // from this mark.
            m_dataStart = m_stream->tell();

            return true;
        }

    public:
        bool rewind() override
        {
            return this->_rewind();
        }

    protected:
        // A decoder that was never initialised logs an error here when released.
        void _destroy() override
        {
            this->finalize();
        }

    protected:
        virtual bool _initialize()
        {
            return true;
        }

        virtual void _finalize()
        {
        }

        virtual bool _rewind()
        {
            // No stream is held before prepareData or after finalize, so there is nothing to seek.
            if( m_stream == nullptr )
            {
                return false;
            }

            return m_stream->seek( m_dataStart );
        }

        virtual bool _prepareData()
        {
            return true;
        }

    protected:
        ServiceProviderInterface * m_serviceProvider;
        InputStreamInterfacePtr m_stream;
        std::uint32_t m_dataStart;
        bool m_initialize;
    };
}
