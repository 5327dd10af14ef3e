/*
 * Holds one counted reference to a script callable and calls it through quillet. reset calls
 * unkeep_ and drops the reference, while releaseScript only drops it.
 */
#include "Script/ScriptCallable/ScriptCallable.h"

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
        // Incref comes before reset, so setting the object already held does not free it in
        // between.
        Py_XINCREF( _callable );

        this->reset();

        m_callable = _callable;

        if( m_callable != nullptr )
        {
            this->keep_();
        }
    }

    void ScriptCallable::reset()
    {
        this->unkeep_();

        Py_CLEAR( m_callable );
    }

    void ScriptCallable::releaseScript()
    {
        Py_CLEAR( m_callable );
    }

    void ScriptCallable::call( const char * _format, ... ) const
    {
        // None counts as no callable, so a script may pass None to mean no callback.
        if( m_callable == nullptr || m_callable == Py_None )
        {
            return;
        }

        va_list args;
        va_start( args, _format );
        quillet::call_va( m_callable, _format, args );
        va_end( args );
    }
}
