/*
 * Exposes one data member of C to scripts. get converts the member's current value into a new
 * Python object, and set converts the incoming Python value and assigns it to the member. Both
 * first obtain the C instance from the opaque impl pointer and the class scope through self_of
 * from the helper base.
 */
#pragma once

#include "quillet/adapter_interface.h"
#include "quillet/class_adapter_helper.h"
#include "quillet/convert.h"

namespace quillet
{
    // A data member of C read as a new object (a copy) and assigned from a converted value.
    template<class C, class M>
    class member_adapter
        : public member_adapter_interface
        , public class_adapter_helper<C>
    {
    public:
        member_adapter( const char * _name, M C:: * _member )
            : member_adapter_interface( _name )
            , m_member( _member )
        {
        }

    public:
        PyObject * get( void * _impl, const class_type_scope_ptr & _scope ) override
        {
            C * self = this->self_of( _impl, _scope, m_name );

            try
            {
                return detail::result_convert<M>::wrap( self->*m_member );
            }
            catch( const quillet_exception & _ex )
            {
                error_message( "ptr value %s", _ex.what() );
            }

            // Reached only after a conversion failure was passed to error_message; null signals
            // the failure to the Python-facing caller.
            return nullptr;
        }

        bool set( void * _impl, PyObject * _value, const class_type_scope_ptr & _scope ) override
        {
            C * self = this->self_of( _impl, _scope, m_name );

            // Conversion errors are not caught here, so they propagate out of set to whoever
            // called it.
            self->*m_member = detail::arg_convert<M>::get( _value );

            return true;
        }

    protected:
        M C:: * m_member;
    };
}
