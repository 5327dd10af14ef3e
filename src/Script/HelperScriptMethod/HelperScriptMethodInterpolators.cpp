/*
 * Implements the linear interpolation functions of the helper. Each call creates a heap listener
 * that holds the script callable and a ValueInterpolatorLinear, starts the interpolator with from,
 * to and time, and registers the listener with the player's timing manager, whose id it returns.
 * On each timing update the listener steps the interpolator and passes (id, value, done) to the
 * callable; when the timing ends it passes (id, None, False), and destroy deletes it. Float and
 * vec2f versions are built explicitly at the end.
 */
#include "Script/HelperScriptMethod/HelperScriptMethod.h"

#include "Script/ScriptObject/ScriptObject.h"

#include "Interface/Scene/PlayerServiceInterface.h"
#include "Interface/Script/ScriptServiceInterface.h"
#include "Interface/Scene/TimingManagerInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

#include "quillet/pyapi.h"
#include "quillet/type_cast.h"

namespace Tavik
{
    template<class T>
    HelperScriptMethod::TimingInterpolatorLinear<T>::TimingInterpolatorLinear( ServiceProviderInterface * _serviceProvider, PyObject * _callable )
        : m_serviceProvider( _serviceProvider )
        , m_callable( _callable )
    {
    }

    template<class T>
    HelperScriptMethod::TimingInterpolatorLinear<T>::~TimingInterpolatorLinear()
    {
    }

    template<class T>
    void HelperScriptMethod::TimingInterpolatorLinear<T>::start( const T & _from, const T & _to, float _time )
    {
        m_interpolator.start( _from, _to, _time );
    }

    // The new value is written through the pointer, and the callable runs on every update, the
    // finishing one included with isEnd set. Returning done hands the interpolator's finished
    // state back to the timing manager.
    template<class T>
    bool HelperScriptMethod::TimingInterpolatorLinear<T>::onTimingUpdate( std::uint32_t _id, float _timing )
    {
        T value;
        bool done = m_interpolator.update( _timing, &value );

        this->invoke_( _id, value, done );

        return done;
    }

    template<class T>
    void HelperScriptMethod::TimingInterpolatorLinear<T>::onTimingEnd( std::uint32_t _id )
    {
        ScriptServiceInterface * scriptService = Helper::getService<ScriptServiceInterface>( m_serviceProvider );

        if( scriptService == nullptr || m_callable.get() == nullptr )
        {
            return;
        }

        // "(iOO)" packs the id as an int followed by the None and False objects.
        scriptService->invokeCallable( scriptobject( m_callable.get() ), "(iOO)", (int)_id, Py_None, Py_False );
    }

    template<class T>
    void HelperScriptMethod::TimingInterpolatorLinear<T>::destroy()
    {
        // The listener was made with new in addInterpolatorLinear_, and this is its only deletion,
        // so nothing may use it after destroy.
        delete this;
    }

    template<>
    void HelperScriptMethod::TimingInterpolatorLinear<float>::invoke_( std::uint32_t _id, const float & _value, bool _isEnd )
    {
        ScriptServiceInterface * scriptService = Helper::getService<ScriptServiceInterface>( m_serviceProvider );

        if( scriptService == nullptr || m_callable.get() == nullptr )
        {
            return;
        }

        // The float value is cast to double because arguments passed through the variadic call are
        // read as double for "f".
        scriptService->invokeCallable( scriptobject( m_callable.get() ), "(ifO)", (int)_id, (double)_value, _isEnd == true ? Py_True : Py_False );
    }

    template<>
    void HelperScriptMethod::TimingInterpolatorLinear<mt::vec2f>::invoke_( std::uint32_t _id, const mt::vec2f & _value, bool _isEnd )
    {
        ScriptServiceInterface * scriptService = Helper::getService<ScriptServiceInterface>( m_serviceProvider );

        if( scriptService == nullptr || m_callable.get() == nullptr )
        {
            return;
        }

        // The vector is turned into a Python object first; when that fails the Python error is
        // checked and this frame's call is skipped.
        PyObject * value = quillet::ptr( _value );

        if( value == nullptr )
        {
            quillet::check_error();

            return;
        }

        scriptService->invokeCallable( scriptobject( m_callable.get() ), "(iOO)", (int)_id, value, _isEnd == true ? Py_True : Py_False );

        // The reference made by quillet::ptr is dropped once the callable has run.
        Py_DECREF( value );
    }

    // Returns 0 when there is no player service or no timing manager, and no listener is made
    // then. Otherwise the listener is started before it is registered, so its first update already
    // has its from, to and time.
    template<class T>
    std::uint32_t HelperScriptMethod::addInterpolatorLinear_( float _time, const T & _from, const T & _to, PyObject * _callable )
    {
        PlayerServiceInterface * playerService = Helper::getService<PlayerServiceInterface>( m_serviceProvider );

        TimingManagerInterface * timingManager = playerService != nullptr ? playerService->getTimingManager() : nullptr;

        if( timingManager == nullptr )
        {
            return 0;
        }

        TimingInterpolatorLinear<T> * listener = new TimingInterpolatorLinear<T>( m_serviceProvider, _callable );
        listener->start( _from, _to, _time );

        return timingManager->timing( false, false, 0.f, listener );
    }

    std::uint32_t HelperScriptMethod::s_addInterpolatorLinearVector( float _time, const mt::vec2f & _from, const mt::vec2f & _to, PyObject * _callable )
    {
        return this->addInterpolatorLinear_( _time, _from, _to, _callable );
    }

    std::uint32_t HelperScriptMethod::s_addInterpolatorLinearFloat( float _time, float _from, float _to, PyObject * _callable )
    {
        return this->addInterpolatorLinear_( _time, _from, _to, _callable );
    }

    std::uint32_t HelperScriptMethod::s_addGlobalInterpolatorLinearVector( float _time, const mt::vec2f & _from, const mt::vec2f & _to, PyObject * _callable )
    {
        return this->addInterpolatorLinear_( _time, _from, _to, _callable );
    }

    std::uint32_t HelperScriptMethod::s_addGlobalInterpolatorLinearFloat( float _time, float _from, float _to, PyObject * _callable )
    {
        return this->addInterpolatorLinear_( _time, _from, _to, _callable );
    }

    // The member definitions live only in this file, so these explicit instantiations are what
    // other files using the float and vec2f listeners link against.
    template class HelperScriptMethod::TimingInterpolatorLinear<float>;
    template class HelperScriptMethod::TimingInterpolatorLinear<mt::vec2f>;
}
