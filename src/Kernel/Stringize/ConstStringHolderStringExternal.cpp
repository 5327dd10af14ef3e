/*
 * Holds a pointer to text that its caller keeps alive, so releasing the string frees nothing.
 */
#include "Kernel/Stringize/ConstStringHolderStringExternal.h"

namespace Tavik
{
    ConstStringHolderStringExternal::ConstStringHolderStringExternal() noexcept
        : m_value( nullptr )
    {
    }

    ConstStringHolderStringExternal::~ConstStringHolderStringExternal()
    {
    }

    void ConstStringHolderStringExternal::releaseString()
    {
    }

    void ConstStringHolderStringExternal::destroyString()
    {
        // Only the holder itself is disposed of, through Factorable's destroy; the text is
        // untouched.
        this->destroy();
    }
}
