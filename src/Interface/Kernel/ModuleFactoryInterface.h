/*
 * A reference-counted maker of gameplay modules, registered with the module service under a module
 * name.
 */
#pragma once

#include "Interface/Kernel/ModuleInterface.h"

#include "Foundation/Factory/FactorablePtr.h"
#include "Foundation/tessel/intrusive_ptr.h"

namespace Tavik
{
    class ModuleFactoryInterface
        : public FactorablePtr
    {
    public:
        virtual ModuleInterfacePtr createModule() = 0;
    };

    /* The handle registerModule takes, keeping the factory alive through its intrusive reference
       count. */
    typedef tessel::intrusive_ptr<ModuleFactoryInterface> ModuleFactoryInterfacePtr;
}
