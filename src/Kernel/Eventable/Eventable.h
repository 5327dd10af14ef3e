#pragma once

#include "Foundation/tessel/stl_allocator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tavik
{
    class ScriptObject;

    // An object's table of script events: event id to callable, sorted by id, one callable per
    // id. The table owns one reference to each callable.
    class Eventable
    {
    public:
        Eventable() = default;

        ~Eventable()
        {
            if( m_events.empty() == false )
            {
                this->removeEvents();
            }
        }

        Eventable( const Eventable & ) = delete;
        Eventable & operator = ( const Eventable & ) = delete;

    public:
        // Registers the callable found under _name in the keyword dictionary _kwds, and takes
        // the key out of it. Null _kwds, or None under the key, removes the id's callable. False,
        // with nothing changed, when _kwds is no dictionary or lacks the key. _exist (may be
        // null) tells whether a callable is registered afterwards.
        bool registerEvent( std::int32_t _event, const char * _name, ScriptObject * _kwds, bool * _exist );

        // Registers the attribute _name of _object, whatever it holds. Null _object removes the
        // id's callable; false, with nothing changed, when the attribute is missing.
        bool registerEventMethod( std::int32_t _event, const char * _name, ScriptObject * _object, bool * _exist );

        // registerEvent for each of _events under its script name.
        void registerEvents( const std::int32_t * _events, std::size_t _count, ScriptObject * _kwds );

        void removeEvent( std::int32_t _event );
        void removeEvents();

        bool hasEvent( std::int32_t _event ) const;

        // Borrowed; null when none is registered.
        ScriptObject * getEvent( std::int32_t _event ) const;

    protected:
        // Takes over the reference to _callable.
        void setEvent_( std::int32_t _event, ScriptObject * _callable );

    protected:
        struct EventDesc
        {
            std::int32_t event;
            ScriptObject * callable;
        };

        typedef std::vector<EventDesc, tessel::stl_allocator<EventDesc>> TVectorEvents;
        TVectorEvents m_events;
    };
}
