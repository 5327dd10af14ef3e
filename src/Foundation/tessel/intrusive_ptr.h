#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace tessel
{
    // Holds one reference on its pointee. The pointee keeps its own count; the pointer reaches it
    // through two functions found by argument-dependent lookup for the pointee's type:
    //   intrusive_ptr_add_ref( p ) and intrusive_ptr_dec_ref( p ),
    // the second ending the object when its count falls to zero.
    template<class T>
    class intrusive_ptr
    {
    public:
        typedef T element_type;

    public:
        intrusive_ptr() noexcept
            : m_ptr( nullptr )
        {
        }

        intrusive_ptr( std::nullptr_t ) noexcept
            : m_ptr( nullptr )
        {
        }

        intrusive_ptr( T * _ptr )
            : m_ptr( _ptr )
        {
            this->incref();
        }

        intrusive_ptr( const intrusive_ptr & _other )
            : m_ptr( _other.m_ptr )
        {
            this->incref();
        }

        template<class U, class = std::enable_if_t<std::is_convertible<U *, T *>::value>>
        intrusive_ptr( const intrusive_ptr<U> & _other )
            : m_ptr( _other.get() )
        {
            this->incref();
        }

        intrusive_ptr( intrusive_ptr && _other ) noexcept
            : m_ptr( _other.m_ptr )
        {
            _other.m_ptr = nullptr;
        }

        ~intrusive_ptr()
        {
            this->decref();
        }

    public:
        intrusive_ptr & operator = ( const intrusive_ptr & _other )
        {
            this->assign_( _other.m_ptr );

            return *this;
        }

        template<class U, class = std::enable_if_t<std::is_convertible<U *, T *>::value>>
        intrusive_ptr & operator = ( const intrusive_ptr<U> & _other )
        {
            this->assign_( _other.get() );

            return *this;
        }

        intrusive_ptr & operator = ( T * _ptr )
        {
            this->assign_( _ptr );

            return *this;
        }

        intrusive_ptr & operator = ( std::nullptr_t )
        {
            this->reset();

            return *this;
        }

        intrusive_ptr & operator = ( intrusive_ptr && _other )
        {
            if( this == &_other )
            {
                return *this;
            }

            // The moved-in reference is already counted: store it, then let the old one go.
            T * prev = m_ptr;
            m_ptr = _other.m_ptr;
            _other.m_ptr = nullptr;

            if( prev != nullptr )
            {
                intrusive_ptr_dec_ref( prev );
            }

            return *this;
        }

    public:
        void reset()
        {
            this->assign_( nullptr );
        }

        void swap( intrusive_ptr & _other ) noexcept
        {
            std::swap( m_ptr, _other.m_ptr );
        }

        T * get() const noexcept
        {
            return m_ptr;
        }

        T * operator -> () const noexcept
        {
            return m_ptr;
        }

        T & operator * () const noexcept
        {
            return *m_ptr;
        }

        bool empty() const noexcept
        {
            return m_ptr == nullptr;
        }

        explicit operator bool () const noexcept
        {
            return m_ptr != nullptr;
        }

    protected:
        void incref()
        {
            if( m_ptr != nullptr )
            {
                intrusive_ptr_add_ref( m_ptr );
            }
        }

        // Leaves the pointer as it is: only the destructor calls it directly.
        void decref()
        {
            if( m_ptr != nullptr )
            {
                intrusive_ptr_dec_ref( m_ptr );
            }
        }

        void assign_( T * _ptr )
        {
            // Count the new pointee first, so that assigning the pointee already held keeps it
            // alive; store before releasing, so that whatever the release runs already sees the
            // new value.
            if( _ptr != nullptr )
            {
                intrusive_ptr_add_ref( _ptr );
            }

            T * prev = m_ptr;
            m_ptr = _ptr;

            if( prev != nullptr )
            {
                intrusive_ptr_dec_ref( prev );
            }
        }

    protected:
        T * m_ptr;
    };

    template<class T, class U>
    inline bool operator == ( const intrusive_ptr<T> & _left, const intrusive_ptr<U> & _right ) noexcept
    {
        return _left.get() == _right.get();
    }

    template<class T, class U>
    inline bool operator != ( const intrusive_ptr<T> & _left, const intrusive_ptr<U> & _right ) noexcept
    {
        return _left.get() != _right.get();
    }

    template<class T, class U>
    inline bool operator == ( const intrusive_ptr<T> & _left, const U * _right ) noexcept
    {
        return _left.get() == _right;
    }

    template<class T, class U>
    inline bool operator != ( const intrusive_ptr<T> & _left, const U * _right ) noexcept
    {
        return _left.get() != _right;
    }

    template<class T>
    inline bool operator == ( const intrusive_ptr<T> & _left, std::nullptr_t ) noexcept
    {
        return _left.get() == nullptr;
    }

    template<class T>
    inline bool operator != ( const intrusive_ptr<T> & _left, std::nullptr_t ) noexcept
    {
        return _left.get() != nullptr;
    }
}
