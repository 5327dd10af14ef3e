#pragma once

#include "Foundation/Factory/FactorablePtr.h"

namespace Tavik
{
    // Hears of each object of a factory just before the factory destroys it.
    class FactoryListenerInterface
        : public FactorablePtr
    {
    public:
        // The object is still whole when this runs.
        virtual void onFactoryDestroyObject( Factorable * _object ) = 0;
    };

    typedef tessel::intrusive_ptr<FactoryListenerInterface> FactoryListenerInterfacePtr;
}
