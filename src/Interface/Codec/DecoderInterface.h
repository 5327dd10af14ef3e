#pragma once

#include "Interface/File/InputStreamInterface.h"

#include "Foundation/Factory/FactorablePtr.h"
#include "Foundation/tessel/intrusive_ptr.h"

#include <cstddef>

namespace Tavik
{
    class ServiceProviderInterface;

    // A pooled decoder of one codec type. Its user initialises it once, hands it a stream with
    // prepareData (which reads the header and fills the data info), then decodes into buffers
    // it owns, described by the family's options record. The options and data-info records
    // are those of the decoder's family (image, pick, sound, video).
    class DecoderInterface
        : public FactorablePtr
    {
    public:
        virtual void setServiceProvider( ServiceProviderInterface * _serviceProvider ) = 0;
        virtual ServiceProviderInterface * getServiceProvider() const = 0;

    public:
        virtual bool initialize() = 0;
        virtual void finalize() = 0;

    public:
        // Null keeps the current options and checks them again.
        virtual bool setOptions( const void * _options ) = 0;

    public:
        virtual const InputStreamInterfacePtr & getStream() const = 0;

    public:
        virtual void setCodecDataInfo( const void * _dataInfo ) = 0;
        virtual const void * getCodecDataInfo() const = 0;

    public:
        virtual bool prepareData( const InputStreamInterfacePtr & _stream ) = 0;

    public:
        // Bytes produced, 0 on failure.
        virtual std::size_t decode( void * _buffer, std::size_t _bufferSize ) = 0;

    public:
        virtual bool rewind() = 0;
    };

    typedef tessel::intrusive_ptr<DecoderInterface> DecoderInterfacePtr;
}
