#pragma once

#include "Foundation/String.h"

namespace Tavik
{
    // One loaded library. Its owner ends it with destroy, which unloads it.
    class DynamicLibraryInterface
    {
    public:
        virtual bool load() = 0;
        virtual void destroy() = 0;

        // The exported symbol's address, or null.
        virtual void * getSymbol( const String & _name ) = 0;

    protected:
        ~DynamicLibraryInterface() = default;
    };
}
