#pragma once

#include <algorithm>
#include <vector>

namespace Tavik
{
    // The small cache of objects a resource hands out and takes back (sound buffers, video
    // decoders): entries in creation order, each in use or free. A given-back entry leaves the
    // cache unless it was present when the resource was cached. The cache holds one reference of
    // its own on each object.
    template<class T>
    class ResourceCacheList
    {
    public:
        // The first free entry's object, now in use; null when every entry is in use.
        T takeFree()
        {
            for( Entry & entry : m_entries )
            {
                if( entry.inUse == false )
                {
                    entry.inUse = true;

                    return entry.object;
                }
            }

            return nullptr;
        }

        // A new entry in use, not kept.
        void add( const T & _object )
        {
            m_entries.push_back( Entry{_object, true, false} );
        }

        // Frees the first entry of _object, and drops it unless it is kept. An object the cache
        // does not hold is ignored.
        void giveBack( const T & _object )
        {
            auto it = std::find_if( m_entries.begin(), m_entries.end(), [&_object]( const Entry & _entry ) { return _entry.object == _object; } );

            if( it == m_entries.end() )
            {
                return;
            }

            it->inUse = false;

            if( it->keep == false )
            {
                m_entries.erase( it );
            }
        }

        // Keeps the entries present now across give-backs.
        void keepAll()
        {
            for( Entry & entry : m_entries )
            {
                entry.keep = true;
            }
        }

        // Keeps nothing any more, and drops the free entries.
        void keepNone()
        {
            for( Entry & entry : m_entries )
            {
                entry.keep = false;
            }

            m_entries.erase( std::remove_if( m_entries.begin(), m_entries.end(), []( const Entry & _entry ) { return _entry.inUse == false; } ), m_entries.end() );
        }

        // Drops every entry, in use or not; users keep their own references.
        void clear()
        {
            m_entries.clear();
        }

    protected:
        struct Entry
        {
            T object;
            bool inUse;
            bool keep;
        };

        std::vector<Entry> m_entries;
    };
}
