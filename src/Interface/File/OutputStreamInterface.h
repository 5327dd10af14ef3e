#pragma once

#include "Foundation/Factory/FactorablePtr.h"
#include "Foundation/tessel/intrusive_ptr.h"

#include <cstdint>

namespace Tavik
{
    class OutputStreamInterface
        : public FactorablePtr
    {
    public:
        // Appends the whole block; false when it did not all reach the medium.
        virtual bool write( const void * _data, std::uint32_t _size ) = 0;
        virtual bool flush() = 0;
    };

    typedef tessel::intrusive_ptr<OutputStreamInterface> OutputStreamInterfacePtr;
}
