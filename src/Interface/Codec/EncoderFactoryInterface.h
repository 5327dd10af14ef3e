#pragma once

#include "Interface/Codec/CodecFactoryInterface.h"
#include "Interface/Codec/EncoderInterface.h"

#include "Foundation/tessel/const_string.h"

namespace Tavik
{
    class EncoderFactoryInterface
        : public CodecFactoryInterface
    {
    public:
        // A new encoder with the service provider set, not yet initialised.
        virtual EncoderInterfacePtr createEncoder() = 0;

        virtual const tessel::const_string & getType() const = 0;
    };

    typedef tessel::intrusive_ptr<EncoderFactoryInterface> EncoderFactoryInterfacePtr;
}
