#pragma once

#include "Foundation/Factory/FactorablePtr.h"
#include "Foundation/tessel/const_string.h"
#include "Foundation/tessel/intrusive_ptr.h"

#include <cstdint>

namespace Tavik
{
    // Makes the objects of one prototype: one kind within a category (nodes, resources, entities).
    class PrototypeGeneratorInterface
        : public FactorablePtr
    {
    public:
        // One new object, or null. What it is and who owns it is the generator's contract with
        // the caller.
        virtual Factorable * generate( const tessel::const_string & _category, const tessel::const_string & _prototype ) = 0;

        // How many of its objects count as in use; a generator in use is never replaced.
        virtual uint32_t count() const = 0;
    };

    typedef tessel::intrusive_ptr<PrototypeGeneratorInterface> PrototypeGeneratorInterfacePtr;
}
