/*
 * Keeps the list of objects inside the radar, each marked with whether the filter accepted it, and
 * raises the overridable hooks as grounds report entries and leaves. Hooks may run script code
 * that calls enterObject or leaveObject again. Both methods therefore hold Busy guards on the
 * radar and the object while hooks run, and search for the object again afterwards instead of
 * trusting an earlier index.
 */
#include "Modules/CollisionRadar/CollisionRadar.h"

#include "Modules/CollisionObject/CollisionObject.h"

#include <algorithm>

namespace Tavik
{
    CollisionRadar::CollisionRadar()
        : m_radius( 0.f )
        , m_dead( false )
    {
    }

    CollisionRadar::~CollisionRadar()
    {
    }

    void CollisionRadar::setExceptCollisionObject( CollisionObject * _object )
    {
        m_exceptCollisionObject = _object != nullptr ? _object->getAnchor() : nullptr;
    }

    CollisionObject * CollisionRadar::getExceptCollisionObject() const
    {
        return anchorGet( m_exceptCollisionObject );
    }

    std::size_t CollisionRadar::findInside_( const CollisionObject * _object ) const
    {
        for( std::size_t index = 0; index != m_insideObjects.size(); ++index )
        {
            if( anchorGet( m_insideObjects[index].object ) == _object )
            {
                return index;
            }
        }

        // Returning the list size means not found.
        return m_insideObjects.size();
    }

    bool CollisionRadar::inside( CollisionObject * _object ) const
    {
        // The excepted object reads as outside even if it was listed before it became excepted.
        if( _object == nullptr || _object == anchorGet( m_exceptCollisionObject ) )
        {
            return false;
        }

        return this->findInside_( _object ) != m_insideObjects.size();
    }

    void CollisionRadar::enterObject( CollisionObject * _object )
    {
        if( _object == anchorGet( m_exceptCollisionObject ) )
        {
            return;
        }

        // An object already listed gets no second filter or enter hook.
        if( this->findInside_( _object ) != m_insideObjects.size() )
        {
            return;
        }

        // The hooks run script code: this radar and the object stay whole meanwhile.
        Busy busyRadar( this );
        CollisionObject::Busy busyObject( _object );

        bool accepted = this->_onRadarObjectFilter( _object );

        // The filter may have let the same object in already, through the radar's own hooks.
        if( this->findInside_( _object ) != m_insideObjects.size() )
        {
            return;
        }

        // The object is listed before the enter hook, so inside() is already true within it.
        // Rejected objects are listed too, with accepted false.
        m_insideObjects.emplace_back( InsideObject{_object->getAnchor(), accepted} );

        this->_onRadarObjectEnter( _object );
    }

    void CollisionRadar::leaveObject( CollisionObject * _object )
    {
        if( _object == anchorGet( m_exceptCollisionObject ) )
        {
            return;
        }

        std::size_t index = this->findInside_( _object );

        if( index == m_insideObjects.size() )
        {
            return;
        }

        if( m_insideObjects[index].accepted == true )
        {
            Busy busyRadar( this );
            CollisionObject::Busy busyObject( _object );

            this->_onRadarObjectLeave( _object );

            // The hook may have changed the list. With [A, B, C], leaving C while the hook makes A
            // leave gives [B, C], so C's old index 2 is stale and the search returns 1; if the
            // hook removed C itself, nothing is left to erase.
            index = this->findInside_( _object );

            if( index == m_insideObjects.size() )
            {
                return;
            }
        }

        m_insideObjects.erase( m_insideObjects.begin() + index );
    }

    void CollisionRadar::pruneObjects()
    {
        // remove_if keeps the survivors in order, so the order of entry is kept.
        m_insideObjects.erase( std::remove_if( m_insideObjects.begin(), m_insideObjects.end(), []( const InsideObject & _inside )
        {
            return anchorGet( _inside.object ) == nullptr;
        } ), m_insideObjects.end() );
    }

    bool CollisionRadar::_onRadarObjectFilter( CollisionObject * _object )
    {
        (void)_object;

        return true;
    }

    void CollisionRadar::_onRadarObjectEnter( CollisionObject * _object )
    {
        (void)_object;
    }

    void CollisionRadar::_onRadarObjectLeave( CollisionObject * _object )
    {
        (void)_object;
    }
}
