/*
 * Declares a const string holder that owns one pooled buffer object: setBuffer hands it over, and
 * releaseString destroys it once and clears the pointer, so destroyString can call it again.
 */
#pragma once

#include "Foundation/Factory/Factorable.h"
#include "Foundation/tessel/const_string_holder.h"

namespace Tavik
{
    // A holder whose copy of the text lives in a pooled StringSizeBuffer.
    class ConstStringHolderStringSize
        : public tessel::const_string_holder
        , public Factorable
    {
    public:
        ConstStringHolderStringSize() noexcept;
        virtual ~ConstStringHolderStringSize();

    public:
        void setBuffer( Factorable * _buffer ) noexcept
        {
            m_buffer = _buffer;
        }

        Factorable * getBuffer() const noexcept
        {
            return m_buffer;
        }

    protected:
        void releaseString() override;
        void destroyString() override;

    protected:
        // Null until setBuffer and again after release.
        Factorable * m_buffer;
    };
}
