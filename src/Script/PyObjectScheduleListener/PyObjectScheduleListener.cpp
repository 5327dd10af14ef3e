/*
 * Relays the end of a script's schedule to its callable through invoke_: onScheduleComplete passes
 * False and onScheduleStop passes True.
 */
#include "Script/PyObjectScheduleListener/PyObjectScheduleListener.h"

#include "Script/ScriptObject/ScriptObject.h"

#include "Interface/Script/ScriptServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    PyObjectScheduleListener::PyObjectScheduleListener()
        : m_serviceProvider( nullptr )
    {
    }

    PyObjectScheduleListener::~PyObjectScheduleListener()
    {
    }

    // Must run before any schedule event; until then the callable is null, which invoke_ treats as
    // nothing to call.
    void PyObjectScheduleListener::initialize( ServiceProviderInterface * _serviceProvider, PyObject * _callable )
    {
        m_serviceProvider = _serviceProvider;
        m_callable.set( _callable );
    }

    void PyObjectScheduleListener::onScheduleComplete( std::uint32_t _id )
    {
        this->invoke_( _id, false );
    }

    void PyObjectScheduleListener::onScheduleStop( std::uint32_t _id )
    {
        this->invoke_( _id, true );
    }

    void PyObjectScheduleListener::invoke_( std::uint32_t _id, bool _removed )
    {
        ScriptServiceInterface * scriptService = Helper::getService<ScriptServiceInterface>( m_serviceProvider );

        // The callable is also null once the interpreter stops and the holder releases it, so late
        // events are dropped.
        if( scriptService == nullptr || m_callable.get() == nullptr )
        {
            return;
        }

        scriptService->invokeCallable( scriptobject( m_callable.get() ), "(iO)", (int)_id, _removed == true ? Py_True : Py_False );
    }
}
