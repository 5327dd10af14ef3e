#pragma once

#include "Interface/File/OutputStreamInterface.h"

#include "Foundation/Factory/FactorablePtr.h"
#include "Foundation/tessel/intrusive_ptr.h"

#include <cstddef>

namespace Tavik
{
    class ServiceProviderInterface;

    // A pooled encoder of one codec type: initialised with the stream it writes, given the
    // family's options, then asked to encode a buffer described by a data-info record.
    class EncoderInterface
        : public FactorablePtr
    {
    public:
        virtual void setServiceProvider( ServiceProviderInterface * _serviceProvider ) = 0;
        virtual ServiceProviderInterface * getServiceProvider() const = 0;

    public:
        virtual bool initialize( const OutputStreamInterfacePtr & _stream ) = 0;
        virtual void finalize() = 0;

    public:
        virtual bool setOptions( const void * _options ) = 0;

    public:
        // Bytes consumed or a count of the format's own; 0 on failure.
        virtual std::size_t encode( const void * _buffer, const void * _dataInfo ) = 0;

    public:
        virtual OutputStreamInterfacePtr getStream() const = 0;
    };

    typedef tessel::intrusive_ptr<EncoderInterface> EncoderInterfacePtr;
}
