/*
 * Frees the holder's own allocator copy of a long text when the string is released or destroyed,
 * then ends the holder.
 */
#include "Kernel/Stringize/ConstStringHolderStringSTL.h"

#include "Foundation/tessel/allocator.h"

namespace Tavik
{
    ConstStringHolderStringSTL::ConstStringHolderStringSTL() noexcept
        : m_copy( nullptr )
    {
    }

    ConstStringHolderStringSTL::~ConstStringHolderStringSTL()
    {
    }

    void ConstStringHolderStringSTL::releaseString()
    {
        tessel_free( m_copy );
        // Reset so a later destroyString frees nothing twice.
        m_copy = nullptr;
    }

    void ConstStringHolderStringSTL::destroyString()
    {
        // Null when the copy went at a merge already.
        this->releaseString();

        this->destroy();
    }
}
