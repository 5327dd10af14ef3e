#pragma once

#include "Foundation/tessel/stl_allocator.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace tessel
{
    // A registry map: sorted (key, index) entries searched by binary search, values at stable
    // indices, and a stack of free indices that later inserts reuse, last freed first. A value
    // keeps its index until its key is erased. Keys are ordered by their operator <
    // (const strings: hash, then text; wide strings: first differing unit, then length).
    // Pointers returned by find stay valid only until the next insert.
    template<class K, class V>
    class keyed_vector
    {
    public:
        struct entry
        {
            K key;
            std::uint32_t index;
        };

        typedef std::vector<entry, stl_allocator<entry>> entries_type;
        typedef std::vector<V, stl_allocator<V>> values_type;
        typedef std::vector<std::uint32_t, stl_allocator<std::uint32_t>> indices_type;

    public:
        keyed_vector() = default;

        // Members go in reverse order: the free stack, the values in index order, then the keys.
        ~keyed_vector() = default;

        keyed_vector( const keyed_vector & ) = delete;
        keyed_vector & operator = ( const keyed_vector & ) = delete;

    public:
        V * find( const K & _key )
        {
            typename entries_type::iterator it = this->lower_bound_( _key );

            if( it == m_entries.end() || _key < it->key )
            {
                return nullptr;
            }

            return &m_values[it->index];
        }

        const V * find( const K & _key ) const
        {
            typename entries_type::const_iterator it = this->lower_bound_( _key );

            if( it == m_entries.end() || _key < it->key )
            {
                return nullptr;
            }

            return &m_values[it->index];
        }

        // The first registration of a key stays: inserting a present key takes nothing.
        bool insert( const K & _key, const V & _value )
        {
            typename entries_type::iterator it = this->lower_bound_( _key );

            if( it != m_entries.end() && (_key < it->key) == false )
            {
                return false;
            }

            std::uint32_t index;
            if( m_free.empty() == true )
            {
                index = static_cast<std::uint32_t>(m_values.size());
                m_values.push_back( _value );
            }
            else
            {
                index = m_free.back();
                m_free.pop_back();
                m_values[index] = _value;
            }

            m_entries.insert( it, entry{_key, index} );

            return true;
        }

        bool erase( const K & _key )
        {
            typename entries_type::iterator it = this->lower_bound_( _key );

            if( it == m_entries.end() || _key < it->key )
            {
                return false;
            }

            std::uint32_t index = it->index;
            m_free.push_back( index );

            {
                // The slot reads empty before the value's release runs.
                [[maybe_unused]] V value( std::move( m_values[index] ) );
                m_values[index] = V();
            }

            m_entries.erase( it );

            return true;
        }

        std::size_t size() const noexcept
        {
            return m_entries.size();
        }

        // Every entry goes; the values are released last, in index order.
        void clear()
        {
            m_entries.clear();
            m_free.clear();

            values_type values;
            values.swap( m_values );
        }

        // Visits (key, value) in key order.
        template<class F>
        void foreach( F _f )
        {
            for( entry & e : m_entries )
            {
                _f( e.key, m_values[e.index] );
            }
        }

    private:
        typename entries_type::iterator lower_bound_( const K & _key )
        {
            return std::lower_bound( m_entries.begin(), m_entries.end(), _key, []( const entry & _entry, const K & _k )
            {
                return _entry.key < _k;
            } );
        }

        typename entries_type::const_iterator lower_bound_( const K & _key ) const
        {
            return std::lower_bound( m_entries.begin(), m_entries.end(), _key, []( const entry & _entry, const K & _k )
            {
                return _entry.key < _k;
            } );
        }

    private:
        entries_type m_entries;
        values_type m_values;
        indices_type m_free;
    };
}
