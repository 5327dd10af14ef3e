#pragma once

#include "Foundation/Factory/Factorable.h"
#include "Foundation/tessel/const_string_holder.h"

namespace Tavik
{
    // A holder of a text that its caller keeps alive; nothing is copied and nothing freed.
    class ConstStringHolderStringExternal
        : public tessel::const_string_holder
        , public Factorable
    {
    public:
        ConstStringHolderStringExternal() noexcept;
        virtual ~ConstStringHolderStringExternal();

    public:
        void setValue( const char * _value ) noexcept
        {
            m_value = _value;
        }

        const char * getValue() const noexcept
        {
            return m_value;
        }

    protected:
        void releaseString() override;
        void destroyString() override;

    protected:
        const char * m_value;
    };
}
