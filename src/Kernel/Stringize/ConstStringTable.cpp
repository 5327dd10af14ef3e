#include "Kernel/Stringize/ConstStringTable.h"

#include "Foundation/tessel/allocator.h"
#include "Foundation/tessel/const_string_holder.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <new>

namespace Tavik
{
    class ConstStringTable::Holder final
        : public tessel::const_string_holder
    {
    public:
        // Made with its text and the one reference its maker hands over, already counted.
        Holder( ConstStringTable * _table, const char * _text, std::size_t _length ) noexcept
            : tessel::const_string_holder( _text, static_cast<std::uint32_t>(_length), adopt_reference )
            , m_table( _table )
        {
            this->setTransient();
        }

        ~Holder()
        {
        }

    protected:
        void releaseString() override
        {
        }

        void destroyString() override
        {
            ConstStringTable * table = m_table;

            this->~Holder();

            table->leave_( 1 );
        }

    private:
        ConstStringTable * m_table;
    };

    namespace
    {
        std::size_t s_alignUp( std::size_t _size, std::size_t _alignment )
        {
            return (_size + _alignment - 1) / _alignment * _alignment;
        }

        constexpr std::size_t s_lineBytes = 64;
    }

    ConstStringTable * ConstStringTable::create( std::uint32_t _count, std::size_t _textBytes )
    {
        const std::size_t limit = std::numeric_limits<std::size_t>::max() / 2;

        // The holders begin on a cache line, so that each of them (a line wide) is made and
        // ended touching one line: room is kept to move them up to the next line after the
        // table, wherever the block begins.
        const std::size_t holdersAt = s_alignUp( sizeof( ConstStringTable ), alignof( Holder ) ) + s_lineBytes - 1;

        if( _count == std::numeric_limits<std::uint32_t>::max() || _count > (limit - holdersAt) / sizeof( Holder ) || _textBytes > limit - _count )
        {
            return nullptr;
        }

        const std::size_t textsAt = holdersAt + _count * sizeof( Holder );
        const std::size_t textBytes = _textBytes + _count;

        if( textBytes > limit - textsAt )
        {
            return nullptr;
        }

        unsigned char * memory = static_cast<unsigned char *>(tessel_malloc( textsAt + textBytes ));

        if( memory == nullptr )
        {
            return nullptr;
        }

        const std::uintptr_t tableEnd = reinterpret_cast<std::uintptr_t>(memory + sizeof( ConstStringTable ));
        const std::size_t lineAt = sizeof( ConstStringTable ) + static_cast<std::size_t>(s_alignUp( tableEnd, s_lineBytes ) - tableEnd);

        Holder * holders = reinterpret_cast<Holder *>(memory + lineAt);
        char * texts = reinterpret_cast<char *>(memory + lineAt + _count * sizeof( Holder ));

        return new (memory) ConstStringTable( _count, textBytes, holders, texts );
    }

    ConstStringTable::ConstStringTable( std::uint32_t _count, std::size_t _textBytes, Holder * _holders, char * _texts ) noexcept
        : m_live( _count + 1 )
        , m_count( _count )
        , m_made( 0 )
        , m_textBytes( _textBytes )
        , m_textUsed( 0 )
        , m_holders( _holders )
        , m_texts( _texts )
    {
    }

    ConstStringTable::~ConstStringTable()
    {
    }

    namespace
    {
        // A copy of the short texts names mostly are without a call: two copies of fixed size
        // that overlap in the middle.
        template<class Word>
        void s_copyOverlapping( char * _to, const char * _from, std::size_t _length )
        {
            Word first;
            Word last;
            std::memcpy( &first, _from, sizeof( Word ) );
            std::memcpy( &last, _from + _length - sizeof( Word ), sizeof( Word ) );
            std::memcpy( _to, &first, sizeof( Word ) );
            std::memcpy( _to + _length - sizeof( Word ), &last, sizeof( Word ) );
        }

        // A copy of _text at _copy, with its NUL.
        [[gnu::always_inline]] inline void s_copy( char * _copy, const char * _text, std::size_t _length )
        {
            if( _length > 16 )
            {
                std::memcpy( _copy, _text, _length );
            }
            else if( _length >= 8 )
            {
                s_copyOverlapping<std::uint64_t>( _copy, _text, _length );
            }
            else if( _length >= 4 )
            {
                s_copyOverlapping<std::uint32_t>( _copy, _text, _length );
            }
            else
            {
                for( std::size_t index = 0; index != _length; ++index )
                {
                    _copy[index] = _text[index];
                }
            }

            _copy[_length] = '\0';
        }
    }

    [[gnu::always_inline]] inline char * ConstStringTable::copy_( const char * _text, std::size_t _length )
    {
        char * copy = m_texts + m_textUsed;

        s_copy( copy, _text, _length );

        m_textUsed += _length + 1;

        return copy;
    }

    ConstStringTable::Holder * ConstStringTable::make_( const char * _text, std::size_t _length )
    {
        if( m_made == m_count || _length >= m_textBytes - m_textUsed )
        {
            return nullptr;
        }

        char * copy = this->copy_( _text, _length );

        Holder * holder = new (m_holders + m_made) Holder( this, copy, _length );
        ++m_made;

        return holder;
    }

    bool ConstStringTable::make( const char * _text, std::size_t _length, tessel::const_string & _value )
    {
        Holder * holder = this->make_( _text, _length );

        if( holder == nullptr )
        {
            return false;
        }

        // Compared before it is replaced, as every made string is: an equal string already in
        // _value stays and this holder ends at once.
        tessel::const_string value( holder, tessel::const_string_holder::adopt_reference );
        _value = value;

        return true;
    }

    bool ConstStringTable::makeAt( const char * _text, std::size_t _length, tessel::const_string * _place )
    {
        Holder * holder = this->make_( _text, _length );

        if( holder == nullptr )
        {
            return false;
        }

        new (_place) tessel::const_string( holder, tessel::const_string_holder::adopt_reference );

        return true;
    }

    bool ConstStringTable::makeAt( const char * const * _texts, const std::size_t * _lengths, std::uint32_t _count, tessel::const_string * _places )
    {
        // Every text and its NUL must fit before anything is made.
        if( _count > m_count - m_made )
        {
            return false;
        }

        std::size_t left = m_textBytes - m_textUsed;

        for( std::uint32_t index = 0; index != _count; ++index )
        {
            if( _lengths[index] >= left )
            {
                return false;
            }

            left -= _lengths[index] + 1;
        }

        // The places of the next copy and holder are kept here, not in the table, which the
        // copies could be writing for all the compiler knows.
        char * copy = m_texts + m_textUsed;
        Holder * holder = m_holders + m_made;

        for( std::uint32_t index = 0; index != _count; ++index, ++holder )
        {
            const std::size_t length = _lengths[index];

            s_copy( copy, _texts[index], length );

            new (holder) Holder( this, copy, length );

            new (_places + index) tessel::const_string( holder, tessel::const_string_holder::adopt_reference );

            copy += length + 1;
        }

        m_textUsed = static_cast<std::size_t>(copy - m_texts);
        m_made += _count;

        return true;
    }

    bool ConstStringTable::makeAt( const char * _block, std::size_t _blockBytes, const std::uint32_t * _begins, const std::uint32_t * _ends, std::uint32_t _count, tessel::const_string * _places )
    {
        if( _count > m_count - m_made || _blockBytes >= m_textBytes - m_textUsed )
        {
            return false;
        }

        char * copy = m_texts + m_textUsed;

        if( _blockBytes != 0 )
        {
            std::memcpy( copy, _block, _blockBytes );
        }

        // Every string inside the block, in order, with the byte after it its own, checked as
        // it is made: until the run is counted below, what was written is room nobody holds,
        // and a string out of place leaves none of the run made.
        Holder * holder = m_holders + m_made;
        std::size_t next = 0;

        for( std::uint32_t index = 0; index != _count; ++index, ++holder )
        {
            const std::size_t begin = _begins[index];
            const std::size_t end = _ends[index];

            if( begin < next || end < begin || end > _blockBytes )
            {
                return false;
            }

            next = end + 1;

            copy[end] = '\0';

            new (holder) Holder( this, copy + begin, end - begin );

            new (_places + index) tessel::const_string( holder, tessel::const_string_holder::adopt_reference );
        }

        m_textUsed += _blockBytes + 1;
        m_made += _count;

        return true;
    }

    void ConstStringTable::release()
    {
        this->leave_( m_count - m_made + 1 );
    }

    void ConstStringTable::release( tessel::const_string * _strings, std::uint32_t _count )
    {
        std::uint32_t ended = 0;

        // Kept here, not read from the table, which the ends of other strings could be changing
        // for all the compiler knows.
        const Holder * const first = m_holders;
        const Holder * const last = m_holders + m_made;

        for( tessel::const_string * string = _strings; string != _strings + _count; ++string )
        {
            tessel::const_string_holder * holder = string->holder();

            // A holder of this table that is its own group and carries the two counts of one
            // reference is held by this string alone: it ends here, the string with it.
            const std::less<const tessel::const_string_holder *> before;
            bool ours = before( holder, first ) == false && before( holder, last ) == true;

            if( ours == true && holder->owner() == holder && holder->linked() == false && holder->count() == 2 )
            {
                static_cast<Holder *>(holder)->~Holder();

                ++ended;

                continue;
            }

            string->~const_string();
        }

        this->leave_( ended + m_count - m_made + 1 );
    }

    namespace
    {
        // The batch of ends open on this thread, if any.
        thread_local ConstStringTable::BatchedEnds * s_batchedEnds = nullptr;
    }

    ConstStringTable::BatchedEnds::BatchedEnds() noexcept
        : m_outer( s_batchedEnds )
        , m_table( nullptr )
        , m_count( 0 )
    {
        s_batchedEnds = this;
    }

    ConstStringTable::BatchedEnds::~BatchedEnds()
    {
        this->flush_();

        s_batchedEnds = m_outer;
    }

    void ConstStringTable::BatchedEnds::flush_()
    {
        if( m_table == nullptr )
        {
            return;
        }

        ConstStringTable * table = m_table;
        std::uint32_t count = m_count;

        m_table = nullptr;
        m_count = 0;

        table->leaveNow_( count );
    }

    void ConstStringTable::leave_( std::uint32_t _count )
    {
        BatchedEnds * batch = s_batchedEnds;

        if( batch == nullptr )
        {
            this->leaveNow_( _count );

            return;
        }

        // Counted here, given back with the rest of the run: the table outlives none of its
        // strings, since ends given back only bring its end nearer.
        if( batch->m_table != this )
        {
            batch->flush_();
            batch->m_table = this;
        }

        batch->m_count += _count;
    }

    void ConstStringTable::leaveNow_( std::uint32_t _count )
    {
        if( m_live.fetch_sub( _count, std::memory_order_acq_rel ) != _count )
        {
            return;
        }

        this->~ConstStringTable();

        tessel_free( this );
    }
}
