#pragma once

#include "Interface/Codec/CodecFactoryInterface.h"
#include "Interface/Codec/DecoderInterface.h"

#include "Foundation/tessel/const_string.h"

namespace Tavik
{
    class DecoderFactoryInterface
        : public CodecFactoryInterface
    {
    public:
        // A new decoder with the service provider set, not yet initialised.
        virtual DecoderInterfacePtr createDecoder() = 0;

        virtual const tessel::const_string & getType() const = 0;
    };

    typedef tessel::intrusive_ptr<DecoderFactoryInterface> DecoderFactoryInterfacePtr;
}
