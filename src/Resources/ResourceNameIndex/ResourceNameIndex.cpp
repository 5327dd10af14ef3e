/*
 * Grows and empties the name index's open-addressed table: reserve picks a power-of-two size that
 * keeps names at three quarters of the slots at most, and rehash_ moves every used slot into the
 * new table.
 */
#include "Resources/ResourceNameIndex/ResourceNameIndex.h"

#include <algorithm>

namespace Tavik
{
    namespace
    {
        inline bool s_fits( std::size_t _names, std::size_t _capacity )
        {
            // Twelve names fit sixteen slots (48 <= 48); a thirteenth fails, and reserve doubles
            // to 32.
            return _names * 4 <= _capacity * 3;
        }

        constexpr std::size_t s_minimum = 16;
    }

    ResourceNameIndex::ResourceNameIndex() noexcept
        : m_mask( 0 )
        , m_indexed( 0 )
    {
    }

    void ResourceNameIndex::reserve( std::size_t _count )
    {
        const std::size_t names = m_indexed + _count;

        if( s_fits( names, m_slots.size() ) == true )
        {
            return;
        }

        std::size_t capacity = std::max( s_minimum, m_slots.size() );

        while( s_fits( names, capacity ) == false )
        {
            capacity *= 2;
        }

        this->rehash_( capacity );
    }

    void ResourceNameIndex::clear()
    {
        std::vector<Slot>().swap( m_slots );
        m_mask = 0;
        m_indexed = 0;
    }

    void ResourceNameIndex::rehash_( std::size_t _capacity )
    {
        std::vector<Slot> slots( _capacity, Slot{nullptr, 0, 0} );

        const std::size_t mask = _capacity - 1;

        for( const Slot & slot : m_slots )
        {
            if( slot.entry == 0 )
            {
                continue;
            }

            // Each slot is placed again from its stored hash, so no name's holder is read, and
            // every entry keeps its position.
            std::size_t index = s_start( slot.hash, mask );

            while( slots[index].entry != 0 )
            {
                index = (index + 1) & mask;
            }

            slots[index] = slot;
        }

        m_slots.swap( slots );
        m_mask = mask;
    }
}
