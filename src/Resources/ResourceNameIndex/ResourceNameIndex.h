#pragma once

#include "Foundation/tessel/const_string.h"
#include "Foundation/tessel/const_string_holder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tavik
{
    // The resource service's index of names: the position of the first entry of each name,
    // found on the name's own hash. Open addressing over a power-of-two table, probed in turn
    // from the slot the name's hash points at. A slot keeps that hash, the holder of the name
    // and the entry's position plus one (zero is empty), so a probe passes over other names
    // without reading anything else, and a found name is compared without reading its entry,
    // which a look-up that only asks whether it is there never reads. (A plain search tree in
    // const-string order degrades to a list on names a game's tools write in sequence, as their
    // hashes come out nearly sorted too; a balanced one reads a name's holder at every level; a
    // table of nodes reads one allocation per name.)
    //
    // The index borrows the holders: the names it was given outlive their slots.
    class ResourceNameIndex
    {
    public:
        ResourceNameIndex() noexcept;

    public:
        // Room for _count more names, growing so that the table stays three quarters full at
        // most, and a probe for a missing name ends soon.
        void reserve( std::size_t _count );

        // Forgets every name and lets go of the table.
        void clear();

        // Indexes _name for the entry at _entry (from one) and returns true, unless the name is
        // indexed already: a second resource of a name is not, and look-ups keep finding the
        // first. The index has room.
        bool insert( const tessel::const_string & _name, std::uint32_t _entry );

        // The entry (from one) of _name, or zero.
        std::uint32_t find( const tessel::const_string & _name ) const;

        // The slot a name of this hash starts from, to ask for it before a look-up reads it.
        const void * slotOf( std::uint32_t _hash ) const;

        std::size_t size() const
        {
            return m_indexed;
        }

        std::size_t capacity() const
        {
            return m_slots.size();
        }

    protected:
        struct Slot
        {
            tessel::const_string_holder * holder;
            std::uint32_t hash;
            std::uint32_t entry;
        };

        // The slot that holds the name, or the empty one where it would go. The index has room.
        std::size_t probe_( const tessel::const_string & _name, std::uint32_t _hash ) const;

        void rehash_( std::size_t _capacity );

        // The slot a hash starts from: the product's middle bits, which every bit of the hash
        // reaches (names written in sequence differ in a few of their hash's bits).
        static std::size_t s_start( std::uint32_t _hash, std::size_t _mask )
        {
            return static_cast<std::size_t>((std::uint64_t( _hash ) * 0x9E3779B97F4A7C15ull) >> 32) & _mask;
        }

    protected:
        std::vector<Slot> m_slots;

        // The size of m_slots less one, kept: every probe starts from it.
        std::size_t m_mask;

        std::size_t m_indexed;
    };

    // Inline: games look names up by the thousand, and a call would be a good part of one.
    inline std::size_t ResourceNameIndex::probe_( const tessel::const_string & _name, std::uint32_t _hash ) const
    {
        const std::size_t mask = m_mask;

        for( std::size_t index = s_start( _hash, mask ); ; index = (index + 1) & mask )
        {
            const Slot & slot = m_slots[index];

            if( slot.entry == 0 || (slot.hash == _hash && slot.holder->equal( *_name.holder() ) == true) )
            {
                return index;
            }
        }
    }

    inline bool ResourceNameIndex::insert( const tessel::const_string & _name, std::uint32_t _entry )
    {
        const std::uint32_t hash = static_cast<std::uint32_t>(_name.hash());

        Slot & slot = m_slots[this->probe_( _name, hash )];

        if( slot.entry != 0 )
        {
            return false;
        }

        slot.holder = _name.holder();
        slot.hash = hash;
        slot.entry = _entry;

        ++m_indexed;

        return true;
    }

    inline std::uint32_t ResourceNameIndex::find( const tessel::const_string & _name ) const
    {
        if( m_indexed == 0 )
        {
            return 0;
        }

        return m_slots[this->probe_( _name, static_cast<std::uint32_t>(_name.hash()) )].entry;
    }

    inline const void * ResourceNameIndex::slotOf( std::uint32_t _hash ) const
    {
        return m_slots.data() + s_start( _hash, m_mask );
    }
}
