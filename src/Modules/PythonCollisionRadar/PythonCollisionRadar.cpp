/*
 * Connects the collision radar's filter, enter and leave hooks to three script callables stored by
 * setCallback. Each hook goes through ask_, which calls its callable with the radar, the object
 * and the object's user value and hands back a new reference to the result. findMinimalObject
 * walks the objects inside the radar and asks a separate script filter about each one. After every
 * script call it reads each object again through its anchor.
 */
#include "Modules/PythonCollisionRadar/PythonCollisionRadar.h"

#include "Modules/PythonCollisionObject/PythonCollisionObject.h"

#include "quillet/class_info.h"
#include "quillet/pyapi.h"

#include <cmath>

namespace Tavik
{
    PythonCollisionRadar::PythonCollisionRadar()
    {
    }

    PythonCollisionRadar::~PythonCollisionRadar()
    {
    }

    void PythonCollisionRadar::setCallback( PyObject * _filter, PyObject * _enter, PyObject * _leave )
    {
        // Each reset takes a reference of its own, so the caller keeps its reference, and the
        // holder drops the callable it held before.
        m_filterCallback.reset( _filter );
        m_enterCallback.reset( _enter );
        m_leaveCallback.reset( _leave );
    }

    PyObject * PythonCollisionRadar::ask_( const ScriptHolder & _callable, CollisionObject * _object )
    {
        // An unset callable gives null, the same as a call that raised, so callers handle both as
        // "no result".
        if( _callable.isNone() == true )
        {
            return nullptr;
        }

        // This reference keeps the callable alive through the call, even if the script replaces it
        // through setCallback meanwhile.
        PyObject * callable = _callable.newReference();
        PyObject * radar = Helper::newEmbedReference( this );
        PyObject * object = Helper::newEmbedReference( _object );

        PythonCollisionObject * python = dynamic_cast<PythonCollisionObject *>(_object);
        PyObject * user = python != nullptr ? python->getPythonUser() : quillet::ret_none();

        PyObject * result = quillet::ask( callable, "(OOO)", radar, object, user );

        // All four arguments are released after the call, whatever the call returned.
        Helper::releaseScriptObject( user );
        Helper::releaseScriptObject( object );
        Helper::releaseScriptObject( radar );
        Helper::releaseScriptObject( callable );

        return result;
    }

    bool PythonCollisionRadar::_onRadarObjectFilter( CollisionObject * _object )
    {
        if( m_filterCallback.isNone() == true )
        {
            return true;
        }

        PyObject * result = this->ask_( m_filterCallback, _object );

        // Only the True object itself accepts.
        bool accepted = result == quillet::get_bool( true );

        // releaseScriptObject ignores null, so a filter that raised releases nothing and rejects
        // the object.
        Helper::releaseScriptObject( result );

        return accepted;
    }

    void PythonCollisionRadar::_onRadarObjectEnter( CollisionObject * _object )
    {
        // The result is not used and is dropped at once; a null result is ignored.
        Helper::releaseScriptObject( this->ask_( m_enterCallback, _object ) );
    }

    void PythonCollisionRadar::_onRadarObjectLeave( CollisionObject * _object )
    {
        Helper::releaseScriptObject( this->ask_( m_leaveCallback, _object ) );
    }

    PyObject * PythonCollisionRadar::findMinimalObject( PyObject * _filter )
    {
        Busy busyRadar( this );

        // The search starts at the radius, so only an object whose edge lies within it can win:
        // with radius 10, a centre 12 away and radius 1 gives 11 and is never taken.
        float best = m_radius;
        // The winner is held as an anchor and read back at the end, because a later filter call
        // may remove it.
        CollisionAnchorPtr<CollisionObject> result;

        // By index: the filter runs script code between the reads.
        for( std::size_t index = 0; index != m_insideObjects.size(); ++index )
        {
            // A copy, because the vector may change while the filter runs.
            const InsideObject inside = m_insideObjects[index];

            CollisionObject * object = anchorGet( inside.object );

            if( object == nullptr || inside.accepted == false || object->getDead() == true )
            {
                continue;
            }

            PyObject * answer;

            {
                CollisionObject::Busy busyObject( object );

                PyObject * argument = Helper::newEmbedReference( object );
                answer = quillet::ask( _filter, "(O)", argument );
                Helper::releaseScriptObject( argument );
            }

            // As in _onRadarObjectFilter, only True itself passes; a filter that raised yields
            // null and fails.
            bool passed = answer == quillet::get_bool( true );
            Helper::releaseScriptObject( answer );

            // Checked again, because the filter may have removed the object.
            if( passed == false || anchorGet( inside.object ) == nullptr )
            {
                continue;
            }

            mt::vec3f a = this->getWorldPosition();
            mt::vec3f b = object->getWorldPosition();
            mt::vec3f d = a - b;

            // Distance from the radar's centre to the object's edge: centres 5 apart with radius 2
            // give 3. The value is negative when the radar's centre lies inside the object.
            float e = std::sqrt( d.x * d.x + d.y * d.y + d.z * d.z ) - object->getRadius();

            // With >=, the later of two equal candidates wins, and an edge exactly at the radius
            // still counts.
            if( best >= e )
            {
                best = e;
                result = inside.object;
            }
        }

        CollisionObject * found = anchorGet( result );

        if( found == nullptr )
        {
            // None, with a reference for the caller, just like a found object.
            return quillet::ret_none();
        }

        return Helper::newEmbedReference( found );
    }

    ScriptObject * PythonCollisionRadar::_embedded()
    {
        return Helper::wrapEngineObject( quillet::class_info<PythonCollisionRadar>(), this );
    }
}
