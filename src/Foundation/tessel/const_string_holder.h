#pragma once

#include "Foundation/tessel/intrusive_linked.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace tessel
{
    // The owner of a const string's text. Holders of equal texts are merged lazily, when two of
    // them are compared on the main thread: one group is re-pointed to the other group's owner,
    // so that later comparisons are one pointer test.
    //
    // Worker threads compare names too (a path looked up in a pak's file table), reading holders
    // that the main thread may be merging at that moment. So a comparison reads only what never
    // changes while a holder lives (its own text and length, and its hash once made) and the
    // owner pointer, which is atomic and only compared, never followed; a holder keeps its own text until it
    // ends, though its group's owner has an equal one; and comparisons on any other thread than
    // the main one never merge.
    //
    // A reference to a holder counts once on the holder and once on its owner, so an owner's
    // count is kept alive by every holder of its group, and a lone holder carries two per
    // reference. No count is atomic: a holder's count is changed on one thread at a time.
    class const_string_holder
        : public intrusive_linked<const_string_holder>
    {
    public:
        typedef std::int32_t hash_type;

        // Marks the making of a holder, or of a const string over it, with the first reference
        // counted once, at the making, rather than taken by the string.
        struct adopt_reference_t
        {
            explicit constexpr adopt_reference_t() noexcept = default;
        };

        static constexpr adopt_reference_t adopt_reference{};

        // Given to setup for a hash made when first asked for: a value make_hash never gives.
        static constexpr hash_type unhashed = -1;

    public:
        const_string_holder() noexcept;

        const_string_holder( const const_string_holder & ) = delete;
        const_string_holder & operator = ( const const_string_holder & ) = delete;

    public:
        void setup( const char * _text, std::size_t _length, hash_type _hash, bool _combinable ) noexcept;

        // The script interpreter's string hash, so that holders over script strings order and
        // merge with ours.
        static hash_type make_hash( const char * _text, std::size_t _length ) noexcept;

        // make_hash of _count texts at once, into _hashes: the same values, several texts
        // hashed side by side, since one text's hash is a chain of dependent multiplications.
        static void make_hashes( const char * const * _texts, const std::size_t * _lengths, hash_type * _hashes, std::size_t _count ) noexcept;

        // Makes the hashes not made yet of the _count holders at _holders, several side by side,
        // and keeps each as a first ask for it would: for many names about to be looked up.
        static void make_hashes( const_string_holder * const * _holders, std::size_t _count ) noexcept;

    public:
        // Both may merge the two groups when their texts are equal, on the main thread only.
        inline bool equal( const_string_holder & _other );
        inline bool less( const_string_holder & _other );

    public:
        inline void incref() noexcept;
        inline void decref();

    public:
        // This holder's own text, equal to its owner's.
        const char * text() const noexcept { return m_text; }
        std::uint32_t size() const noexcept { return m_length; }
        inline hash_type hash() const noexcept;
        const_string_holder * owner() const noexcept { return m_owner.load( std::memory_order_acquire ); }
        std::uint32_t count() const noexcept { return m_count; }
        bool combinable() const noexcept { return m_combinable; }
        bool transient() const noexcept { return m_transient; }

    protected:
        // A holder of a text that lives as long as the program, set up at once so that one can
        // be made before any code runs, starting its count at _count.
        constexpr const_string_holder( const char * _text, std::uint32_t _length, std::uint32_t _count ) noexcept
            : m_count( _count )
            , m_combinable( true )
            , m_transient( false )
            , m_text( _text )
            , m_length( _length )
            , m_hash( 0 )
            , m_owner( this )
        {
        }

        // A holder of _text made with the one reference that its maker hands over already
        // counted (const_string's adopting constructor takes it without a count changed): a
        // table that makes holders by the thousand writes each once. The hash is made when
        // first asked for.
        const_string_holder( const char * _text, std::uint32_t _length, adopt_reference_t ) noexcept
            : m_count( 2 )
            , m_combinable( true )
            , m_transient( false )
            , m_text( _text )
            , m_length( _length )
            , m_hash( unhashed )
            , m_owner( this )
        {
        }

        // A holder of a bulk table of strings, which ends as a whole with the last of them: in
        // a merge with a group whose owner is no such holder, its group is the one that moves,
        // so that a name made elsewhere never keeps a table alive. Set before it is first used.
        void setTransient() noexcept
        {
            m_transient = true;
        }

    protected:
        // Drops this holder's own text storage. A merge never calls it, since another thread may
        // still be reading that text: a kind drops its storage when the holder ends.
        virtual void releaseString() = 0;

        // The last reference is gone: drop the text storage, if any, and end the holder.
        virtual void destroyString() = 0;

    protected:
        // Not virtual: holders end through destroyString. Leaving the group list here covers
        // every kind.
        ~const_string_holder();

    private:
        hash_type makeHash_() const noexcept;

        bool equalText_( const_string_holder & _other );
        bool lessText_( const_string_holder & _other );
        void mergeByCount_( const_string_holder & _other );
        void merge_( const_string_holder & _other );

        // merge_ of a holder in a group of its own already.
        void mergeGroup_( const_string_holder & _other );

        // Compared only: another thread may re-point it at any time.
        bool sameOwner_( const const_string_holder & _other ) const noexcept
        {
            return m_owner.load( std::memory_order_relaxed ) == _other.m_owner.load( std::memory_order_relaxed );
        }

    private:
        // The count and the flags side by side, so that a holder fills no more than a cache line
        // with a table's pointer of its own: tables make holders by the thousand.
        std::uint32_t m_count;
        bool m_combinable;
        bool m_transient;
        const char * m_text;
        std::uint32_t m_length;

        // Made at setup or when first asked for, on any thread: every thread that makes it makes
        // the same value from the text, which never changes while the holder lives.
        mutable std::atomic<hash_type> m_hash;

        std::atomic<const_string_holder *> m_owner;
    };

    // Inline, as setup and the end: tables make and end their holders by the thousand.
    inline const_string_holder::const_string_holder() noexcept
        : m_count( 0 )
        , m_combinable( true )
        , m_transient( false )
        , m_text( nullptr )
        , m_length( 0 )
        , m_hash( 0 )
        , m_owner( this )
    {
    }

    inline const_string_holder::~const_string_holder()
    {
        this->unlink();
    }

    inline void const_string_holder::setup( const char * _text, std::size_t _length, hash_type _hash, bool _combinable ) noexcept
    {
        m_text = _text;
        m_length = static_cast<std::uint32_t>(_length);
        m_hash.store( _hash, std::memory_order_relaxed );
        m_combinable = _combinable;
    }

    inline const_string_holder::hash_type const_string_holder::hash() const noexcept
    {
        hash_type hash = m_hash.load( std::memory_order_relaxed );

        if( hash == unhashed )
        {
            return this->makeHash_();
        }

        return hash;
    }

    inline bool const_string_holder::equal( const_string_holder & _other )
    {
        if( this->sameOwner_( _other ) == true )
        {
            return true;
        }

        // Different hashes tell different texts; a hash not made yet is not made for this: the
        // texts tell.
        hash_type left = m_hash.load( std::memory_order_relaxed );
        hash_type right = _other.m_hash.load( std::memory_order_relaxed );

        if( left != right && left != unhashed && right != unhashed )
        {
            return false;
        }

        return this->equalText_( _other );
    }

    inline bool const_string_holder::less( const_string_holder & _other )
    {
        std::uint32_t left = static_cast<std::uint32_t>(this->hash());
        std::uint32_t right = static_cast<std::uint32_t>(_other.hash());

        if( left != right )
        {
            return left < right;
        }

        if( this->sameOwner_( _other ) == true )
        {
            return false;
        }

        return this->lessText_( _other );
    }

    inline void const_string_holder::incref() noexcept
    {
        ++m_count;
        ++this->owner()->m_count;
    }

    inline void const_string_holder::decref()
    {
        // The owner first: when this holder is its own owner that step never reaches zero.
        const_string_holder * owner = this->owner();
        if( --owner->m_count == 0 )
        {
            owner->m_text = nullptr;
            owner->destroyString();
        }

        if( --m_count == 0 )
        {
            m_text = nullptr;
            this->destroyString();
        }
    }
}
