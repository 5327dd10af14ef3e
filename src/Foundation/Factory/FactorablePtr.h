#pragma once

#include "Foundation/Factory/Factorable.h"
#include "Foundation/tessel/intrusive_ptr.h"

#include <cstdint>

namespace Tavik
{
    // A factory-made object with a reference count, held through tessel::intrusive_ptr: it ends
    // through destroy() when its last holder lets go.
    class FactorablePtr
        : public Factorable
    {
    public:
        FactorablePtr() noexcept;
        ~FactorablePtr() override;

    public:
        std::uint32_t getReference() const noexcept
        {
            return m_reference;
        }

    public:
        void destroy() override;

    public:
        friend void intrusive_ptr_add_ref( FactorablePtr * _ptr ) noexcept
        {
            ++_ptr->m_reference;
        }

        friend void intrusive_ptr_dec_ref( FactorablePtr * _ptr )
        {
            if( --_ptr->m_reference == 0 )
            {
                _ptr->destroy();
            }
        }

    protected:
        std::uint32_t m_reference;
    };
}
