#pragma once

#include <cstdarg>
#include <cstdint>

namespace Tavik
{
    class ServiceProviderInterface;
    class ScriptBindingInterface;
    class ScriptObject;

    // Raises one event to its callable for handlers that must return None. The callable keeps a
    // reference of the call's own while it runs, so a handler may replace itself.
    class EventCall
    {
    public:
        EventCall();

    public:
        // _callable as getEvent gave it (borrowed).
        void initialize( ServiceProviderInterface * _serviceProvider, std::int32_t _event, ScriptObject * _callable );

        // Calls with the arguments built from _format. True when the handler returned None;
        // false after a script error (printed by the binding) or another result (logged).
        bool call( const char * _format, ... );

        // Calls and lets go of whatever the handler answers; false only after a script error.
        bool callIgnoreResult( const char * _format, ... );

    protected:
        // A new reference to the handler's result, or null after a script error.
        ScriptObject * ask_( ScriptBindingInterface * _binding, const char * _format, va_list _args );

        // The same with the binding looked up (written to _binding); null also without a binding
        // or a callable.
        ScriptObject * askArgs_( ScriptBindingInterface ** _binding, const char * _format, va_list _args );

    protected:
        ServiceProviderInterface * m_serviceProvider;
        std::int32_t m_event;
        ScriptObject * m_callable;
    };
}
