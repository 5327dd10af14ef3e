#include "Script/ScriptCallable/ScriptCallable.h"

#include "Script/ScriptObject/ScriptObject.h"

#include "Interface/ScriptBindingInterface.h"

#include "Foundation/Scriptable/ScriptBinding.h"

#include "quillet/pyapi.h"

#include <cstdarg>

namespace Tavik
{
    ScriptCallable::ScriptCallable()
        : m_callable( nullptr )
    {
    }

    ScriptCallable::ScriptCallable( PyObject * _callable )
        : m_callable( nullptr )
    {
        this->set( _callable );
    }

    ScriptCallable::~ScriptCallable()
    {
        this->reset();
    }

    void ScriptCallable::set( PyObject * _callable )
    {
        Py_XINCREF( _callable );

        this->reset();

        m_callable = _callable;
    }

    void ScriptCallable::reset()
    {
        PyObject * callable = m_callable;
        m_callable = nullptr;

        if( callable == nullptr )
        {
            return;
        }

        if( ScriptBindingInterface * binding = ScriptBinding::get(); binding != nullptr )
        {
            binding->decref( scriptobject( callable ) );
        }
    }

    void ScriptCallable::call( const char * _format, ... ) const
    {
        if( m_callable == nullptr || m_callable == Py_None || ScriptBinding::get() == nullptr )
        {
            return;
        }

        va_list args;
        va_start( args, _format );
        quillet::call_va( m_callable, _format, args );
        va_end( args );
    }
}
