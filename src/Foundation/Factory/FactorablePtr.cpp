#include "Foundation/Factory/FactorablePtr.h"

namespace Tavik
{
    FactorablePtr::FactorablePtr() noexcept
        : m_reference( 0 )
    {
    }

    FactorablePtr::~FactorablePtr()
    {
    }

    // Ends the object whatever its count: the intrusive pointer calls it only at zero.
    void FactorablePtr::destroy()
    {
        Factorable::destroy();
    }
}
