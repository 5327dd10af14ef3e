/*
 * Forwards a timing's updates and its end to one script callable through invoke_, which fetches
 * the script service on each call and skips the call when the service or the callable is missing.
 */
#include "Script/MyTimingListener/MyTimingListener.h"

#include "Script/ScriptObject/ScriptObject.h"

#include "Interface/Script/ScriptServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    MyTimingListener::MyTimingListener( ServiceProviderInterface * _serviceProvider, PyObject * _callable )
        : m_serviceProvider( _serviceProvider )
        , m_callable( _callable )
    {
    }

    MyTimingListener::~MyTimingListener()
    {
    }

    bool MyTimingListener::onTimingUpdate( std::uint32_t _id, float _timing )
    {
        this->invoke_( _id, _timing, false );

        return false;
    }

    void MyTimingListener::onTimingEnd( std::uint32_t _id )
    {
        this->invoke_( _id, 0.f, true );
    }

    void MyTimingListener::destroy()
    {
        // The listener must come from new, and nothing may use it after destroy returns.
        delete this;
    }

    void MyTimingListener::invoke_( std::uint32_t _id, float _timing, bool _stopped )
    {
        ScriptServiceInterface * scriptService = Helper::getService<ScriptServiceInterface>( m_serviceProvider );

        if( scriptService == nullptr || m_callable.get() == nullptr )
        {
            return;
        }

        // _timing is widened to double, the type the f format reads.
        scriptService->invokeCallable( scriptobject( m_callable.get() ), "(ifO)", (int)_id, (double)_timing, _stopped == true ? Py_True : Py_False );
    }
}
