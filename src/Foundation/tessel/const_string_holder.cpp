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

    namespace
    {
        // Unsigned 32-bit arithmetic wraps as the interpreter's did on its 32-bit build.
        constexpr std::uint32_t s_hashMultiplier = 1000003u;

        std::uint32_t s_hashStart( const unsigned char * _bytes ) noexcept
        {
            return std::uint32_t( _bytes[0] ) << 7;
        }

        std::uint32_t s_hashStep( std::uint32_t _h, unsigned char _byte ) noexcept
        {
            return (_h * s_hashMultiplier) ^ _byte;
        }

        const_string_holder::hash_type s_hashEnd( std::uint32_t _h, std::size_t _length ) noexcept
        {
            _h ^= static_cast<std::uint32_t>(_length);

            // -1 is the interpreter's error value.
            if( _h == 0xFFFFFFFFu )
            {
                _h = 0xFFFFFFFEu;
            }

            return static_cast<const_string_holder::hash_type>(_h);
        }
    }

    const_string_holder::hash_type const_string_holder::make_hash( const char * _text, std::size_t _length ) noexcept
    {
        if( _length == 0 )
        {
            return 0;
        }

        const unsigned char * bytes = reinterpret_cast<const unsigned char *>(_text);

        std::uint32_t h = s_hashStart( bytes );
        for( std::size_t index = 0; index != _length; ++index )
        {
            h = s_hashStep( h, bytes[index] );
        }

        return s_hashEnd( h, _length );
    }

    namespace
    {
        // Four texts hashed side by side, _l0 <= _l1 <= _l2 <= _l3, none empty: one text's hash
        // is a chain of dependent multiplications, four chains keep the multiplier busy.
        [[gnu::always_inline]] inline void s_hashFour( const char * const * _texts, const std::size_t * _lengths, const_string_holder::hash_type * _hashes, std::size_t _i0, std::size_t _i1, std::size_t _i2, std::size_t _i3 ) noexcept
        {
            const std::size_t l0 = _lengths[_i0];
            const std::size_t l1 = _lengths[_i1];
            const std::size_t l2 = _lengths[_i2];
            const std::size_t l3 = _lengths[_i3];

            const unsigned char * a0 = reinterpret_cast<const unsigned char *>(_texts[_i0]);
            const unsigned char * a1 = reinterpret_cast<const unsigned char *>(_texts[_i1]);
            const unsigned char * a2 = reinterpret_cast<const unsigned char *>(_texts[_i2]);
            const unsigned char * a3 = reinterpret_cast<const unsigned char *>(_texts[_i3]);

            std::uint32_t h0 = s_hashStart( a0 );
            std::uint32_t h1 = s_hashStart( a1 );
            std::uint32_t h2 = s_hashStart( a2 );
            std::uint32_t h3 = s_hashStart( a3 );

            std::size_t step = 0;

            for( ; step != l0; ++step )
            {
                h0 = s_hashStep( h0, a0[step] );
                h1 = s_hashStep( h1, a1[step] );
                h2 = s_hashStep( h2, a2[step] );
                h3 = s_hashStep( h3, a3[step] );
            }

            for( ; step != l1; ++step )
            {
                h1 = s_hashStep( h1, a1[step] );
                h2 = s_hashStep( h2, a2[step] );
                h3 = s_hashStep( h3, a3[step] );
            }

            for( ; step != l2; ++step )
            {
                h2 = s_hashStep( h2, a2[step] );
                h3 = s_hashStep( h3, a3[step] );
            }

            for( ; step != l3; ++step )
            {
                h3 = s_hashStep( h3, a3[step] );
            }

            _hashes[_i0] = s_hashEnd( h0, l0 );
            _hashes[_i1] = s_hashEnd( h1, l1 );
            _hashes[_i2] = s_hashEnd( h2, l2 );
            _hashes[_i3] = s_hashEnd( h3, l3 );
        }
    }

    namespace
    {
        // Four texts of one length, not empty, hashed side by side: one loop, two bytes of each
        // a turn, so the loop's own steps are a small part of it. Out of line: inside the walks
        // over holders its eight chains were left short of registers.
        [[gnu::noinline]] void s_hashFourOfLength( const char * _t0, const char * _t1, const char * _t2, const char * _t3, std::size_t _length, const_string_holder::hash_type * _hashes ) noexcept
        {
            const unsigned char * a0 = reinterpret_cast<const unsigned char *>(_t0);
            const unsigned char * a1 = reinterpret_cast<const unsigned char *>(_t1);
            const unsigned char * a2 = reinterpret_cast<const unsigned char *>(_t2);
            const unsigned char * a3 = reinterpret_cast<const unsigned char *>(_t3);

            std::uint32_t h0 = s_hashStart( a0 );
            std::uint32_t h1 = s_hashStart( a1 );
            std::uint32_t h2 = s_hashStart( a2 );
            std::uint32_t h3 = s_hashStart( a3 );

            std::size_t step = 0;

            for( ; step + 2 <= _length; step += 2 )
            {
                h0 = s_hashStep( s_hashStep( h0, a0[step] ), a0[step + 1] );
                h1 = s_hashStep( s_hashStep( h1, a1[step] ), a1[step + 1] );
                h2 = s_hashStep( s_hashStep( h2, a2[step] ), a2[step + 1] );
                h3 = s_hashStep( s_hashStep( h3, a3[step] ), a3[step + 1] );
            }

            if( step != _length )
            {
                h0 = s_hashStep( h0, a0[step] );
                h1 = s_hashStep( h1, a1[step] );
                h2 = s_hashStep( h2, a2[step] );
                h3 = s_hashStep( h3, a3[step] );
            }

            _hashes[0] = s_hashEnd( h0, _length );
            _hashes[1] = s_hashEnd( h1, _length );
            _hashes[2] = s_hashEnd( h2, _length );
            _hashes[3] = s_hashEnd( h3, _length );
        }
    }

    void const_string_holder::make_hashes( const char * const * _texts, const std::size_t * _lengths, hash_type * _hashes, std::size_t _count ) noexcept
    {
        // Texts are hashed four side by side, four of one length at a time, so that the loops
        // run the same counts over and over. Names written in sequence mostly come four of a
        // length already and are hashed where they stand; the others of a chunk are put in order
        // of length, by counting, and longer texts go one by one.
        const std::size_t chunk = 256;
        const std::size_t longest = 63;

        for( std::size_t first = 0; first < _count; first += chunk )
        {
            const std::size_t count = _count - first < chunk ? _count - first : chunk;

            // The texts not hashed where they stand, by their place in the chunk.
            std::uint16_t rest[chunk];
            std::size_t restCount = 0;

            std::size_t index = 0;

            for( ; index + 4 <= count; index += 4 )
            {
                const std::size_t at = first + index;
                const std::size_t length = _lengths[at];

                if( length != 0 && _lengths[at + 1] == length && _lengths[at + 2] == length && _lengths[at + 3] == length )
                {
                    s_hashFourOfLength( _texts[at], _texts[at + 1], _texts[at + 2], _texts[at + 3], length, _hashes + at );

                    continue;
                }

                for( std::size_t next = index; next != index + 4; ++next )
                {
                    rest[restCount++] = static_cast<std::uint16_t>(next);
                }
            }

            for( ; index != count; ++index )
            {
                rest[restCount++] = static_cast<std::uint16_t>(index);
            }

            std::uint16_t starts[longest + 2] = {};

            for( std::size_t position = 0; position != restCount; ++position )
            {
                std::size_t length = _lengths[first + rest[position]];

                ++starts[(length < longest ? length : longest) + 1];
            }

            for( std::size_t length = 1; length != longest + 2; ++length )
            {
                starts[length] = static_cast<std::uint16_t>(starts[length] + starts[length - 1]);
            }

            std::uint16_t order[chunk];

            for( std::size_t position = 0; position != restCount; ++position )
            {
                std::size_t length = _lengths[first + rest[position]];

                order[starts[length < longest ? length : longest]++] = rest[position];
            }

            // Each start is now where the next length begins: the empty texts end at starts[0],
            // the longest begin at starts[longest - 1].
            std::size_t at = 0;

            for( ; at != starts[0]; ++at )
            {
                _hashes[first + order[at]] = 0;
            }

            const std::size_t stepped = starts[longest - 1];

            for( ; at + 4 <= stepped; at += 4 )
            {
                s_hashFour( _texts, _lengths, _hashes, first + order[at], first + order[at + 1], first + order[at + 2], first + order[at + 3] );
            }

            for( ; at != restCount; ++at )
            {
                const std::size_t position = first + order[at];

                _hashes[position] = make_hash( _texts[position], _lengths[position] );
            }
        }
    }

    void const_string_holder::make_hashes( const_string_holder * const * _holders, std::size_t _count ) noexcept
    {
        // Four holders in a row of one length, none hashed, are hashed where they stand, as
        // names written in sequence mostly are; the others are gathered on the stack, a run at
        // a time, for the texts' own way.
        const std::size_t run = 64;

        const char * texts[run];
        std::size_t lengths[run];
        hash_type hashes[run];
        const_string_holder * holders[run];

        std::size_t gathered = 0;

        auto flush = [&]()
        {
            if( gathered == 0 )
            {
                return;
            }

            make_hashes( texts, lengths, hashes, gathered );

            for( std::size_t stored = 0; stored != gathered; ++stored )
            {
                holders[stored]->m_hash.store( hashes[stored], std::memory_order_relaxed );
            }

            gathered = 0;
        };

        auto gather = [&]( const_string_holder * _holder )
        {
            if( _holder->m_hash.load( std::memory_order_relaxed ) != unhashed )
            {
                return;
            }

            if( gathered == run )
            {
                flush();
            }

            texts[gathered] = _holder->m_text;
            lengths[gathered] = _holder->m_length;
            holders[gathered] = _holder;
            ++gathered;
        };

        std::size_t index = 0;

        for( ; index + 4 <= _count; index += 4 )
        {
            const_string_holder * h0 = _holders[index];
            const_string_holder * h1 = _holders[index + 1];
            const_string_holder * h2 = _holders[index + 2];
            const_string_holder * h3 = _holders[index + 3];

            const std::uint32_t length = h0->m_length;

            if( length != 0 && h1->m_length == length && h2->m_length == length && h3->m_length == length
                && h0->m_hash.load( std::memory_order_relaxed ) == unhashed && h1->m_hash.load( std::memory_order_relaxed ) == unhashed
                && h2->m_hash.load( std::memory_order_relaxed ) == unhashed && h3->m_hash.load( std::memory_order_relaxed ) == unhashed )
            {
                hash_type made[4];
                s_hashFourOfLength( h0->m_text, h1->m_text, h2->m_text, h3->m_text, length, made );

                h0->m_hash.store( made[0], std::memory_order_relaxed );
                h1->m_hash.store( made[1], std::memory_order_relaxed );
                h2->m_hash.store( made[2], std::memory_order_relaxed );
                h3->m_hash.store( made[3], std::memory_order_relaxed );

                continue;
            }

            gather( h0 );
            gather( h1 );
            gather( h2 );
            gather( h3 );
        }

        for( ; index != _count; ++index )
        {
            gather( _holders[index] );
        }

        flush();
    }

    namespace
    {
        template<class Word>
        bool s_sameOverlapping( const char * _left, const char * _right, std::size_t _length )
        {
            Word leftFirst;
            Word rightFirst;
            Word leftLast;
            Word rightLast;
            std::memcpy( &leftFirst, _left, sizeof( Word ) );
            std::memcpy( &rightFirst, _right, sizeof( Word ) );
            std::memcpy( &leftLast, _left + _length - sizeof( Word ), sizeof( Word ) );
            std::memcpy( &rightLast, _right + _length - sizeof( Word ), sizeof( Word ) );

            return ((leftFirst ^ rightFirst) | (leftLast ^ rightLast)) == 0;
        }

        // The short texts names mostly are compared without a call: two words of fixed size
        // each, which overlap in the middle.
        bool s_sameBytes( const char * _left, const char * _right, std::size_t _length )
        {
            if( _length >= 8 && _length <= 16 )
            {
                return s_sameOverlapping<std::uint64_t>( _left, _right, _length );
            }

            if( _length >= 4 && _length < 8 )
            {
                return s_sameOverlapping<std::uint32_t>( _left, _right, _length );
            }

            return _length == 0 || std::memcmp( _left, _right, _length ) == 0;
        }
    }

    const_string_holder::hash_type const_string_holder::makeHash_() const noexcept
    {
        hash_type hash = make_hash( m_text, m_length );

        m_hash.store( hash, std::memory_order_relaxed );

        return hash;
    }

    [[gnu::always_inline]] inline void const_string_holder::merge_( const_string_holder & _other )
    {
        if( this->linked() == true )
        {
            this->mergeGroup_( _other );

            return;
        }

        const_string_holder * to = _other.owner();

        m_owner.store( to, std::memory_order_release );
        m_count /= 2;
        to->m_count += m_count;

        this->splice_left_of( &_other );
    }

    // In the comparisons themselves, with the move of a lone holder, the first merge of most
    // names: a name looked up for the first time would otherwise pay three calls for it.
    [[gnu::always_inline]] inline void const_string_holder::mergeByCount_( const_string_holder & _other )
    {
        const_string_holder * owner = this->owner();
        const_string_holder * otherOwner = _other.owner();

        // A table's holder does not own another group: the table would live as long as it.
        if( owner->m_transient != otherOwner->m_transient )
        {
            if( owner->m_transient == true )
            {
                this->merge_( _other );
            }
            else
            {
                _other.merge_( *this );
            }

            return;
        }

        // The group with fewer references moves, so the re-pointing stays with the lesser one.
        if( owner->m_count > otherOwner->m_count )
        {
            _other.merge_( *this );
        }
        else
        {
            this->merge_( _other );
        }
    }

    bool const_string_holder::equalText_( const_string_holder & _other )
    {
        // Length, then every byte: texts that agree only up to a NUL are different names, and
        // merging them would give one a text shorter or longer than its size.
        if( m_length != _other.m_length || s_sameBytes( m_text, _other.m_text, m_length ) == false )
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

    void const_string_holder::mergeGroup_( const_string_holder & _other )
    {
        const_string_holder * from = this->owner();
        const_string_holder * to = _other.owner();

        // Every holder keeps its own text: a reader on another thread may be comparing it now.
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

        this->splice_left_of( &_other );
    }
}
