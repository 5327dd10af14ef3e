/*
 * Invokes the script callable stored for one event through the current script binding. Both public
 * calls go through askArgs_, which gives up when there is no binding or no callable. call then
 * expects None and logs anything else, while callIgnoreResult accepts any result; each releases
 * the result reference it receives.
 */
#include "Kernel/Eventable/EventCall.h"
#include "Kernel/Eventable/EventId.h"

#include "Kernel/Scriptable/ScriptBinding.h"
#include "Kernel/Log/Logger.h"

#include "Interface/Script/ScriptBindingInterface.h"

namespace Tavik
{
    EventCall::EventCall()
        : m_serviceProvider( nullptr )
        , m_event( __EVENT_BEGIN__ )
        , m_callable( nullptr )
    {
    }

    void EventCall::initialize( ServiceProviderInterface * _serviceProvider, std::int32_t _event, ScriptObject * _callable )
    {
        m_serviceProvider = _serviceProvider;
        m_event = _event;
        m_callable = _callable;
    }

    ScriptObject * EventCall::ask_( ScriptBindingInterface * _binding, const char * _format, va_list _args )
    {
        ScriptObject * callable = m_callable;

        // A reference is held across askVa so the callable stays alive while the script runs, even
        // if the call drops other references to it.
        _binding->incref( callable );

        ScriptObject * result = _binding->askVa( callable, _format, _args );

        _binding->decref( callable );

        return result;
    }

    ScriptObject * EventCall::askArgs_( ScriptBindingInterface ** _binding, const char * _format, va_list _args )
    {
        *_binding = ScriptBinding::get();

        if( *_binding == nullptr || m_callable == nullptr )
        {
            return nullptr;
        }

        return this->ask_( *_binding, _format, _args );
    }

    bool EventCall::call( const char * _format, ... )
    {
        ScriptBindingInterface * binding = nullptr;

        va_list args;
        va_start( args, _format );
        ScriptObject * result = this->askArgs_( &binding, _format, args );
        va_end( args );

        if( result == nullptr )
        {
            return false;
        }

        // True only for None. Any other result is logged with the event name and the reprs of both
        // objects, and call returns false.
        bool none = binding->isNone( result );

        if( none == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Eventable: '%s' '%s' must return 'None', but return '%s'"
                , getEventName( m_event )
                , binding->objectRepr( m_callable ).c_str()
                , binding->objectRepr( result ).c_str()
                );
        }

        binding->decref( result );

        return none;
    }

    bool EventCall::callIgnoreResult( const char * _format, ... )
    {
        ScriptBindingInterface * binding = nullptr;

        va_list args;
        va_start( args, _format );
        ScriptObject * result = this->askArgs_( &binding, _format, args );
        va_end( args );

        if( result == nullptr )
        {
            return false;
        }

        binding->decref( result );

        return true;
    }
}
