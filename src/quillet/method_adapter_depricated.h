#pragma once

#include "quillet/method_adapter.h"
#include "quillet/pyapi.h"

namespace quillet
{
    // The plain adapter, warning on every call with the calling script's position.
    template<class C, class M>
    class method_adapter_depricated
        : public method_adapter<C, M>
    {
    public:
        method_adapter_depricated( const char * _name, M _method, const char * _doc )
            : method_adapter<C, M>( _name, _method )
            , m_doc( _doc )
        {
        }

    public:
        PyObject * call( void * _impl, const class_type_scope_ptr & _scope, PyObject * _args, PyObject * _kwds ) override
        {
            // The script class that declares the alias names it, not the engine's type.
            const class_type_scope_ptr & scope = get_class_type_scope_slot( this->m_typeId );

            error_traceback( "method %s::%s depricated '%s'", scope != nullptr ? scope->get_name() : class_info_name( this->m_typeId ), this->m_name, m_doc );
            check_error();

            return method_adapter<C, M>::call( _impl, _scope, _args, _kwds );
        }

    protected:
        const char * m_doc;
    };
}
