#pragma once

#include "Foundation/Factory/FactorablePtr.h"
#include "Foundation/tessel/intrusive_ptr.h"

namespace Tavik
{
    // Common base of what a dataflow loads; users cast to the interface its type implies.
    class DataInterface
        : public FactorablePtr
    {
    };

    typedef tessel::intrusive_ptr<DataInterface> DataInterfacePtr;
}
