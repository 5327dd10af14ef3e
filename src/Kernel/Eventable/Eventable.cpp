/*
 * Keeps an object's script event handlers in a vector of id and callable pairs sorted by id, so
 * lookups, insertions and removals each find their place with one binary search. Handlers come
 * from a keyword dictionary (registerEvent, registerEvents) or from an attribute of a script
 * object (registerEventMethod), and setEvent_ stores them; the table holds one reference to each.
 * References are released through the script binding only after the table itself is up to date.
 */
#include "Kernel/Eventable/Eventable.h"
#include "Kernel/Eventable/EventId.h"

#include "Kernel/Scriptable/ScriptBinding.h"

#include "Interface/Script/ScriptBindingInterface.h"

#include <algorithm>

namespace Tavik
{
    namespace
    {
        // When no script binding runs, the reference is not released at all.
        void s_decref( ScriptObject * _object )
        {
            if( ScriptBindingInterface * binding = ScriptBinding::get(); binding != nullptr )
            {
                binding->decref( _object );
            }
        }

        // Returns the first entry whose id is not below _event; it serves const and non-const
        // vectors alike and gives back the matching iterator type.
        template<class V>
        auto s_lowerBound( V & _events, std::int32_t _event )
        {
            return std::lower_bound( _events.begin(), _events.end(), _event, []( const auto & _desc, std::int32_t _id )
            {
                return _desc.event < _id;
            } );
        }
    }

    bool Eventable::registerEvent( std::int32_t _event, const char * _name, ScriptObject * _kwds, bool * _exist )
    {
        // A null dictionary counts as clearing the handler, and the call succeeds.
        if( _kwds == nullptr )
        {
            this->removeEvent( _event );

            if( _exist != nullptr )
            {
                *_exist = false;
            }

            return true;
        }

        ScriptBindingInterface * binding = ScriptBinding::get();

        // registerEvents reaches this false for every id whose name is absent from the dictionary
        // and ignores it, so those handlers stay as they were.
        if( binding == nullptr || binding->dictCheck( _kwds ) == false || binding->dictContains( _kwds, _name ) == false )
        {
            return false;
        }

        ScriptObject * value = binding->dictGetString( _kwds, _name );

        // Our own reference first: removing the key drops the dictionary's.
        binding->incref( value );
        binding->dictRemove( _kwds, _name );

        // None under the key clears the handler; either way the key is already gone from the
        // dictionary.
        if( value == nullptr || binding->isNone( value ) == true )
        {
            binding->decref( value );

            this->removeEvent( _event );

            if( _exist != nullptr )
            {
                *_exist = false;
            }

            return true;
        }

        // The reference taken above becomes the table's.
        this->setEvent_( _event, value );

        if( _exist != nullptr )
        {
            *_exist = true;
        }

        return true;
    }

    bool Eventable::registerEventMethod( std::int32_t _event, const char * _name, ScriptObject * _object, bool * _exist )
    {
        if( _object == nullptr )
        {
            this->removeEvent( _event );

            if( _exist != nullptr )
            {
                *_exist = false;
            }

            return true;
        }

        ScriptBindingInterface * binding = ScriptBinding::get();

        if( binding == nullptr || binding->hasAttr( _object, _name ) == false )
        {
            return false;
        }

        // Whatever getAttr returns is handed to setEvent_ as the table's reference; a null result
        // leaves the old handler registered.
        ScriptObject * method = binding->getAttr( _object, _name );

        if( method == nullptr )
        {
            return false;
        }

        this->setEvent_( _event, method );

        if( _exist != nullptr )
        {
            *_exist = true;
        }

        return true;
    }

    void Eventable::registerEvents( const std::int32_t * _events, std::size_t _count, ScriptObject * _kwds )
    {
        for( std::size_t index = 0; index != _count; ++index )
        {
            this->registerEvent( _events[index], getEventScriptName( _events[index] ), _kwds, nullptr );
        }
    }

    void Eventable::setEvent_( std::int32_t _event, ScriptObject * _callable )
    {
        // Inserting at the lower bound keeps the ids sorted: with ids 2, 5 and 9, id 7 goes in
        // before 9.
        TVectorEvents::iterator it = s_lowerBound( m_events, _event );

        if( it != m_events.end() && it->event == _event )
        {
            ScriptObject * old = it->callable;
            // The new callable is stored before the old one is released, for the same reason that
            // removeEvent releases last.
            it->callable = _callable;

            s_decref( old );

            return;
        }

        m_events.insert( it, EventDesc{_event, _callable} );
    }

    void Eventable::removeEvent( std::int32_t _event )
    {
        TVectorEvents::iterator it = s_lowerBound( m_events, _event );

        if( it == m_events.end() || it->event != _event )
        {
            return;
        }

        ScriptObject * callable = it->callable;

        m_events.erase( it );

        // Last: releasing may run script code that looks at this table.
        s_decref( callable );
    }

    void Eventable::removeEvents()
    {
        TVectorEvents events;
        // Swapping first leaves the table empty while the released callables run any script code,
        // and any handlers that code registers do not disturb this loop.
        events.swap( m_events );

        for( const EventDesc & desc : events )
        {
            s_decref( desc.callable );
        }
    }

    bool Eventable::hasEvent( std::int32_t _event ) const
    {
        TVectorEvents::const_iterator it = s_lowerBound( m_events, _event );

        return it != m_events.end() && it->event == _event;
    }

    ScriptObject * Eventable::getEvent( std::int32_t _event ) const
    {
        TVectorEvents::const_iterator it = s_lowerBound( m_events, _event );

        if( it == m_events.end() || it->event != _event )
        {
            return nullptr;
        }

        return it->callable;
    }
}
