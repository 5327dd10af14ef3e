#pragma once

#include "Kernel/Eventable/EventCallResult.h"
#include "Kernel/Eventable/Eventable.h"
#include "Kernel/Scriptable/ScriptBinding.h"
#include "Kernel/Scriptable/Scriptable.h"

#include "Interface/Script/ScriptBindingInterface.h"

#include <cstdint>

namespace Tavik
{
    class ServiceProviderInterface;

    namespace Helper
    {
        // Scripts see bools as True and False; every other argument goes as it is.
        inline ScriptObject * eventArgument( bool _value )
        {
            return ScriptBinding::get()->getBool( _value );
        }

        template<class T>
        T eventArgument( T _value )
        {
            return _value;
        }

        // Calls the handler of _event with the arguments of _format, for handlers that must
        // return None. False when no handler is registered or no script world runs.
        template<class ... Args>
        bool callEvent( ServiceProviderInterface * _serviceProvider, Eventable * _eventable, std::int32_t _event, const char * _format, Args ... _args )
        {
            ScriptObject * callable = _eventable->getEvent( _event );

            if( callable == nullptr || ScriptBinding::get() == nullptr )
            {
                return false;
            }

            EventCall call;
            call.initialize( _serviceProvider, _event, callable );
            call.call( _format, eventArgument( _args )... );

            return true;
        }

        // The same with the object's script object as the first argument.
        template<class ... Args>
        bool raiseEvent( ServiceProviderInterface * _serviceProvider, Eventable * _eventable, Scriptable * _scriptable, std::int32_t _event, const char * _format, Args ... _args )
        {
            if( _eventable->getEvent( _event ) == nullptr || ScriptBinding::get() == nullptr )
            {
                return false;
            }

            ScriptObject * embed = _scriptable->getEmbed();

            return callEvent( _serviceProvider, _eventable, _event, _format, embed, _args... );
        }

        // The handler's answer as a bool. _value is left alone when no handler is registered
        // (the result is then false) and takes _default when the handler answers None or fails.
        template<class ... Args>
        bool askEventBool( bool & _value, bool _default, ServiceProviderInterface * _serviceProvider, Eventable * _eventable, Scriptable * _scriptable, std::int32_t _event, const char * _format, Args ... _args )
        {
            ScriptObject * callable = _eventable->getEvent( _event );

            if( callable == nullptr || ScriptBinding::get() == nullptr )
            {
                return false;
            }

            ScriptObject * embed = _scriptable->getEmbed();

            EventCallResult call;
            call.initialize( _serviceProvider, _event, callable );
            call.callBool( _value, _default, _format, embed, eventArgument( _args )... );

            return true;
        }
    }
}
