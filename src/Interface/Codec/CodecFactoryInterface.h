#pragma once

#include "Foundation/Factory/FactorablePtr.h"
#include "Foundation/tessel/intrusive_ptr.h"

namespace Tavik
{
    // Common base of the decoder and encoder factories that the codec service keeps.
    class CodecFactoryInterface
        : public FactorablePtr
    {
    };

    typedef tessel::intrusive_ptr<CodecFactoryInterface> CodecFactoryInterfacePtr;
}
