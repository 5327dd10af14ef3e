/*
 * Holds one counted reference per ScriptHolder and provides the helpers that pass references
 * between engine objects and the interpreter. Every release goes through releaseScriptObject,
 * which forgets the reference instead of dropping it once the interpreter has stopped.
 */
#include "Modules/ScriptHolder/ScriptHolder.h"

#include "Kernel/Scriptable/Scriptable.h"

#include "quillet/pyapi.h"
#include "quillet/quillet.h"
#include "quillet/quillet_exception.h"
#include "quillet/wrapper.h"

namespace Tavik
{
    ScriptHolder::ScriptHolder()
        : m_object( nullptr )
    {
    }

    ScriptHolder::~ScriptHolder()
    {
        // At shut-down, after the interpreter has stopped, this reference is forgotten.
        Helper::releaseScriptObject( m_object );
    }

    void ScriptHolder::reset( PyObject * _object )
    {
        // The increment comes before adopt, so resetting to the object already held never drops
        // its count to zero along the way.
        quillet::incref( _object );

        this->adopt( _object );
    }

    void ScriptHolder::adopt( PyObject * _object )
    {
        PyObject * old = m_object;
        m_object = _object;

        // Last: dropping the old object may run script code that looks at this holder.
        Helper::releaseScriptObject( old );
    }

    bool ScriptHolder::isNone() const
    {
        // Both an empty holder and a held None count.
        return m_object == nullptr || quillet::is_none( m_object ) == true;
    }

    PyObject * ScriptHolder::newReference() const
    {
        if( m_object == nullptr )
        {
            // Callers always get a reference to release, even when the holder is empty.
            return quillet::ret_none();
        }

        return quillet::incref( m_object );
    }

    namespace Helper
    {
        PyObject * newEmbedReference( Scriptable * _scriptable )
        {
            // Both a null scriptable and one without a script object give None.
            PyObject * embed = _scriptable != nullptr ? toPyObject( _scriptable->getEmbed() ) : nullptr;

            if( embed == nullptr )
            {
                return quillet::ret_none();
            }

            return quillet::incref( embed );
        }

        void releaseScriptObject( PyObject * _object )
        {
            // Null is ignored. Once the interpreter is no longer initialized, the reference is
            // left alone.
            if( _object == nullptr || quillet::is_initialized() == false )
            {
                return;
            }

            quillet::decref( _object );
        }

        ScriptObject * wrapEngineObject( std::uint32_t _typeId, void * _impl )
        {
            PyObject * object = nullptr;

            try
            {
                object = quillet::wrap_class( _typeId, _impl );
            }
            catch( const quillet::quillet_exception & )
            {
                // A thrown wrap error is handled like a null result: the error is checked and null
                // is returned.
                object = nullptr;
            }

            if( object == nullptr )
            {
                quillet::check_error();
            }

            return toScriptObject( object );
        }
    }
}
