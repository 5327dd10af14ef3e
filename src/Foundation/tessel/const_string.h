#pragma once

#include "Foundation/tessel/const_string_holder.h"
#include "Foundation/tessel/const_string_holder_none.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tessel
{
    // The engine's name type: an immutable text held by reference. Copies are a few counts;
    // equal texts found by a comparison on the main thread share one holder group from then on,
    // so later comparisons are one pointer test. Comparisons are logically read-only but may
    // merge; on other threads they only read, so a worker may compare names that the main
    // thread holds and compares meanwhile. Copies and releases change plain counts: one thread
    // at a time per holder. The empty string's own holder is never counted: making, copying and
    // dropping an empty string touch no count.
    class const_string
    {
    public:
        typedef const_string_holder::hash_type hash_type;

    public:
        // The empty string.
        constexpr const_string() noexcept
            : m_holder( &detail::g_const_string_none.holder )
        {
        }

        // Takes one reference to the holder itself (the service that made it hands it over).
        explicit const_string( const_string_holder * _holder ) noexcept
            : m_holder( _holder )
        {
            s_incref( m_holder );
        }

        // Takes over the reference that _holder was made with, already counted: no count
        // changes (see const_string_holder's adopting constructor).
        const_string( const_string_holder * _holder, const_string_holder::adopt_reference_t ) noexcept
            : m_holder( _holder )
        {
        }

        // Refers to the owner of the source's holder, so copies never keep a merged-away holder.
        const_string( const const_string & _other ) noexcept
            : m_holder( _other.m_holder->owner() )
        {
            s_incref( m_holder );
        }

        ~const_string()
        {
            s_decref( m_holder );
        }

        const_string & operator = ( const const_string & _other )
        {
            // The empty string, which a name mostly is before it is first given, equals only
            // an empty text and holds no count: a text is taken without comparing.
            if( s_counted( m_holder ) == false )
            {
                if( _other.m_holder->size() != 0 )
                {
                    m_holder = _other.m_holder->owner();
                    m_holder->incref();
                }

                return *this;
            }

            this->replace_( _other );

            return *this;
        }

    public:
        static inline const const_string & none() noexcept;

    public:
        // The holder's own text, which lives as long as the holder: never one that a merge on
        // another thread could take away.
        const char * c_str() const noexcept
        {
            return m_holder->text();
        }

        std::size_t size() const noexcept
        {
            return m_holder->size();
        }

        hash_type hash() const noexcept
        {
            return m_holder->hash();
        }

        const_string_holder * holder() const noexcept
        {
            return m_holder;
        }

    public:
        bool operator == ( const const_string & _other ) const
        {
            return m_holder->equal( *_other.m_holder );
        }

        bool operator != ( const const_string & _other ) const
        {
            return m_holder->equal( *_other.m_holder ) == false;
        }

        // The key order of every container keyed by const string: by hash, then by text.
        bool operator < ( const const_string & _other ) const
        {
            return m_holder->less( *_other.m_holder );
        }

        bool operator == ( const char * _text ) const
        {
            return std::strcmp( this->c_str(), _text ) == 0;
        }

        bool operator != ( const char * _text ) const
        {
            return std::strcmp( this->c_str(), _text ) != 0;
        }

    private:
        // Takes _other's text unless it is equal to this one. Kept out of line, so that the
        // assignment's first step, a name given to an empty string, is made where it is called:
        // objects made by the thousand take their names that way.
        [[gnu::noinline]] void replace_( const const_string & _other )
        {
            if( m_holder->equal( *_other.m_holder ) == true )
            {
                return;
            }

            const_string_holder * holder = _other.m_holder->owner();
            s_incref( holder );

            const_string_holder * old = m_holder;
            m_holder = holder;
            s_decref( old );
        }

        static bool s_counted( const const_string_holder * _holder ) noexcept
        {
            return _holder != &detail::g_const_string_none.holder;
        }

        static void s_incref( const_string_holder * _holder ) noexcept
        {
            if( s_counted( _holder ) == true )
            {
                _holder->incref();
            }
        }

        static void s_decref( const_string_holder * _holder )
        {
            if( s_counted( _holder ) == true )
            {
                _holder->decref();
            }
        }

    private:
        const_string_holder * m_holder;
    };

    namespace detail
    {
        // The empty string that none() hands out, never destroyed either.
        union const_string_none_string
        {
            constexpr const_string_none_string() noexcept
                : value()
            {
            }

            ~const_string_none_string()
            {
            }

            const_string value;
        };

        extern const_string_none_string g_const_string_none_string;
    }

    inline const const_string & const_string::none() noexcept
    {
        return detail::g_const_string_none_string.value;
    }

    // A const string's own hash, for the unordered containers keyed by name.
    struct const_string_hash
    {
        std::size_t operator () ( const const_string & _string ) const noexcept
        {
            return static_cast<std::uint32_t>(_string.hash());
        }
    };

    inline bool operator == ( const char * _text, const const_string & _string )
    {
        return _string == _text;
    }

    inline bool operator != ( const char * _text, const const_string & _string )
    {
        return _string != _text;
    }
}
