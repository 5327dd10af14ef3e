#include "Kernel/Stringize/ConstStringHolderStringSize.h"

namespace Tavik
{
    ConstStringHolderStringSize::ConstStringHolderStringSize() noexcept
        : m_buffer( nullptr )
    {
    }

    ConstStringHolderStringSize::~ConstStringHolderStringSize()
    {
    }

    void ConstStringHolderStringSize::releaseString()
    {
        if( m_buffer != nullptr )
        {
            m_buffer->destroy();
            m_buffer = nullptr;
        }
    }

    void ConstStringHolderStringSize::destroyString()
    {
        // A holder that lost its group's ownership gave its buffer back already.
        this->releaseString();

        this->destroy();
    }
}
