/*
 * Raises an event to a handler that is expected to answer with a value, and converts that answer
 * for the C++ caller. Each public call method wraps its variadic arguments in a va_list and hands
 * them to callResult_, together with a type name for messages and a conversion lambda. callResult_
 * looks up the script binding, calls the handler through EventCall::ask_, rejects None and
 * releases the handler's answer. On every failing path _value is written with _default.
 */
#include "Kernel/Eventable/EventCallResult.h"
#include "Kernel/Eventable/EventId.h"

#include "Kernel/Scriptable/ScriptBinding.h"
#include "Kernel/Log/Logger.h"

#include "Interface/Script/ScriptBindingInterface.h"

namespace Tavik
{
    // Every path that gets a result from ask_ drops exactly that one reference before returning,
    // so a conversion that keeps the script object must take a reference of its own.
    template<class T, class C>
    bool EventCallResult::callResult_( T & _value, T _default, const char * _typeName, C _convert, const char * _format, va_list _args )
    {
        ScriptBindingInterface * binding = ScriptBinding::get();

        // Without a binding or a registered callable, nothing is called and the caller gets
        // _default with false.
        if( binding == nullptr || m_callable == nullptr )
        {
            _value = _default;

            return false;
        }

        // Null here means a script error: only _default is written, and this class logs nothing
        // more.
        ScriptObject * result = this->ask_( binding, _format, _args );

        if( result == nullptr )
        {
            _value = _default;

            return false;
        }

        // None is refused before any conversion runs, even for callObject, whose conversion would
        // accept any object.
        if( binding->isNone( result ) == true )
        {
            LOGGER_ERROR( m_serviceProvider )("Eventable: '%s' '%s' must return '%s', but return '%s'"
                , getEventName( m_event )
                , binding->objectRepr( m_callable ).c_str()
                , _typeName
                , binding->objectRepr( result ).c_str()
                );

            binding->decref( result );

            _value = _default;

            return false;
        }

        // On success the converted value is already in _value, and only the reference from ask_ is
        // left to drop.
        if( _convert( binding, result, _value ) == true )
        {
            binding->decref( result );

            return true;
        }

        // A wrong answer is that handler's error, not the frame's: the caller goes on with its
        // default as after any other script error.
        LOGGER_ERROR( m_serviceProvider )("Eventable: '%s' '%s' extract invalid %s:%s not cast to %s"
            , getEventName( m_event )
            , binding->objectRepr( m_callable ).c_str()
            , binding->objectRepr( result ).c_str()
            , binding->objectReprType( result ).c_str()
            , _typeName
            );

        binding->decref( result );

        _value = _default;

        return false;
    }

    bool EventCallResult::callBool( bool & _value, bool _default, const char * _format, ... )
    {
        va_list args;
        va_start( args, _format );
        // The type name strings are used only in the two error messages of callResult_.
        bool successful = this->callResult_( _value, _default, "b", []( ScriptBindingInterface * _binding, ScriptObject * _result, bool & _out )
        {
            return _binding->extractBool( _result, _out );
        }, _format, args );
        va_end( args );

        return successful;
    }

    bool EventCallResult::callObject( ScriptObject *& _value, ScriptObject * _default, const char * _format, ... )
    {
        va_list args;
        va_start( args, _format );
        bool successful = this->callResult_( _value, _default, "P7_object", []( ScriptBindingInterface * _binding, ScriptObject * _result, ScriptObject *& _out )
        {
            // The caller's reference: the one dropped after a conversion is given back here.
            _binding->incref( _result );
            _out = _result;

            return true;
        }, _format, args );
        va_end( args );

        return successful;
    }

    bool EventCallResult::callUnsigned( std::uint32_t & _value, std::uint32_t _default, const char * _format, ... )
    {
        va_list args;
        va_start( args, _format );
        bool successful = this->callResult_( _value, _default, "j", []( ScriptBindingInterface * _binding, ScriptObject * _result, std::uint32_t & _out )
        {
            return _binding->extractUnsignedInt( _result, _out );
        }, _format, args );
        va_end( args );

        return successful;
    }

    bool EventCallResult::callScriptable( Scriptable *& _value, Scriptable * _default, const char * _format, ... )
    {
        va_list args;
        va_start( args, _format );
        // extractScriptable is given the address of the pointer, so it writes _out in place.
        bool successful = this->callResult_( _value, _default, "PN5Tavik10ScriptableE", []( ScriptBindingInterface * _binding, ScriptObject * _result, Scriptable *& _out )
        {
            return _binding->extractScriptable( _result, &_out );
        }, _format, args );
        va_end( args );

        return successful;
    }
}
