#pragma once

#include <cstdint>

namespace tessel
{
    // A count word for classes held by intrusive_ptr that no factory makes: at zero the object
    // is deleted as a T, through its virtual destructor.
    template<class T>
    class intrusive_ptr_base
    {
    public:
        intrusive_ptr_base() noexcept
            : m_reference( 0 )
        {
        }

        // A copy is a new object: it starts with no holders of its own.
        intrusive_ptr_base( const intrusive_ptr_base & ) noexcept
            : m_reference( 0 )
        {
        }

        intrusive_ptr_base & operator = ( const intrusive_ptr_base & ) noexcept
        {
            return *this;
        }

    public:
        std::uint32_t getReference() const noexcept
        {
            return m_reference;
        }

    public:
        friend void intrusive_ptr_add_ref( intrusive_ptr_base * _ptr ) noexcept
        {
            ++_ptr->m_reference;
        }

        friend void intrusive_ptr_dec_ref( intrusive_ptr_base * _ptr )
        {
            if( --_ptr->m_reference == 0 )
            {
                delete static_cast<T *>(_ptr);
            }
        }

    protected:
        ~intrusive_ptr_base() = default;

    protected:
        std::uint32_t m_reference;
    };
}
