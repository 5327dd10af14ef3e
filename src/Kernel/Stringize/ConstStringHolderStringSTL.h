#pragma once

#include "Foundation/Factory/Factorable.h"
#include "Foundation/tessel/const_string_holder.h"

namespace Tavik
{
    // A holder of a long text, copied into its own block of the pooled allocator.
    class ConstStringHolderStringSTL
        : public tessel::const_string_holder
        , public Factorable
    {
    public:
        ConstStringHolderStringSTL() noexcept;
        virtual ~ConstStringHolderStringSTL();

    public:
        // Takes a tessel_malloc block.
        void setCopy( char * _copy ) noexcept
        {
            m_copy = _copy;
        }

        const char * getCopy() const noexcept
        {
            return m_copy;
        }

    protected:
        void releaseString() override;
        void destroyString() override;

    protected:
        char * m_copy;
    };
}
