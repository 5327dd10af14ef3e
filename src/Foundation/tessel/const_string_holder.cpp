#include "Foundation/tessel/const_string_holder.h"

#include <cstring>
#include <thread>

namespace tessel
{
    namespace
    {
        // The thread that loads the program (or a plug-in library, which has code of its own):
        // the main thread, where the engine makes and compares its names. Merges happen there
        // only. Until it is set, during static initialisation, nothing merges.
        const std::thread::id s_mergingThread = std::this_thread::get_id();

        bool s_mergesHere( const const_string_holder & _left, const const_string_holder & _right )
        {
            return _left.combinable() == true && _right.combinable() == true && std::this_thread::get_id() == s_mergingThread;
        }
    }

    const_string_holder::const_string_holder() noexcept
        : m_count( 0 )
        , m_text( nullptr )
        , m_length( 0 )
        , m_hash( 0 )
        , m_owner( this )
        , m_combinable( true )
    {
    }

    const_string_holder::~const_string_holder()
    {
        this->unlink();
    }

    void const_string_holder::setup( const char * _text, std::size_t _length, hash_type _hash, bool _combinable ) noexcept
    {
        m_text = _text;
        m_length = static_cast<std::uint32_t>(_length);
        m_hash = _hash;
        m_combinable = _combinable;
    }

    const_string_holder::hash_type const_string_holder::make_hash( const char * _text, std::size_t _length ) noexcept
    {
        if( _length == 0 )
        {
            return 0;
        }

        const unsigned char * bytes = reinterpret_cast<const unsigned char *>(_text);

        // Unsigned 32-bit arithmetic wraps as the interpreter's did on its 32-bit build.
        std::uint32_t h = std::uint32_t( bytes[0] ) << 7;
        for( std::size_t index = 0; index != _length; ++index )
        {
            h = (h * 1000003u) ^ bytes[index];
        }

        h ^= static_cast<std::uint32_t>(_length);

        // -1 is the interpreter's error value.
        if( h == 0xFFFFFFFFu )
        {
            h = 0xFFFFFFFEu;
        }

        return static_cast<hash_type>(h);
    }

    bool const_string_holder::equalText_( const_string_holder & _other )
    {
        // Length, then every byte: texts that agree only up to a NUL are different names, and
        // merging them would give one a text shorter or longer than its size.
        if( m_length != _other.m_length || (m_length != 0 && std::memcmp( m_text, _other.m_text, m_length ) != 0) )
        {
            return false;
        }

        if( s_mergesHere( *this, _other ) == true )
        {
            this->mergeByCount_( _other );
        }

        return true;
    }

    bool const_string_holder::lessText_( const_string_holder & _other )
    {
        // Byte order over the common part, then the shorter text first: equal exactly when
        // equalText_ says so.
        std::uint32_t length = m_length;
        std::uint32_t otherLength = _other.m_length;
        std::uint32_t common = length < otherLength ? length : otherLength;
        int result = common == 0 ? 0 : std::memcmp( m_text, _other.m_text, common );

        if( result != 0 )
        {
            return result < 0;
        }

        if( length != otherLength )
        {
            return length < otherLength;
        }

        if( s_mergesHere( *this, _other ) == true )
        {
            this->mergeByCount_( _other );
        }

        return false;
    }

    void const_string_holder::mergeByCount_( const_string_holder & _other )
    {
        // The group with fewer references moves, so the re-pointing stays with the lesser one.
        if( this->owner()->m_count > _other.owner()->m_count )
        {
            _other.merge_( *this );
        }
        else
        {
            this->merge_( _other );
        }
    }

    void const_string_holder::merge_( const_string_holder & _other )
    {
        const_string_holder * from = this->owner();
        const_string_holder * to = _other.owner();

        // Every holder keeps its own text: a reader on another thread may be comparing it now.
        if( this->linked() == true )
        {
            for( const_string_holder * g = from->left(); g != nullptr; g = g->left() )
            {
                g->owner()->m_count -= g->m_count;
                g->m_owner.store( to, std::memory_order_release );
                to->m_count += g->m_count;
            }

            for( const_string_holder * g = from->right(); g != nullptr; g = g->right() )
            {
                g->owner()->m_count -= g->m_count;
                g->m_owner.store( to, std::memory_order_release );
                to->m_count += g->m_count;
            }

            if( from->m_count == 0 )
            {
                // Nothing refers to the old owner itself any more; it leaves the list as it ends.
                from->m_text = nullptr;
                from->destroyString();
            }
            else
            {
                // An owner carries two per reference of its own.
                from->m_count /= 2;
                from->m_owner.store( to, std::memory_order_release );
                to->m_count += from->m_count;
            }
        }
        else
        {
            m_owner.store( to, std::memory_order_release );
            m_count /= 2;
            to->m_count += m_count;
        }

        this->splice_left_of( &_other );
    }
}
