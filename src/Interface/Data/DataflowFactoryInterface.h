#pragma once

#include "Interface/Data/DataflowInterface.h"

#include "Foundation/Factory/FactorablePtr.h"
#include "Foundation/tessel/intrusive_ptr.h"

namespace Tavik
{
    class DataflowFactoryInterface
        : public FactorablePtr
    {
    public:
        // An initialised dataflow, or null when it cannot initialise.
        virtual DataflowInterfacePtr createDataflow() = 0;
    };

    typedef tessel::intrusive_ptr<DataflowFactoryInterface> DataflowFactoryInterfacePtr;
}
