/*
 * Exposes a getter and setter pair of C as one attribute. The detail traits take the getter's
 * return type and the setter's parameter type out of the member-pointer types, so each side uses
 * the matching converter. get and set first obtain the C instance through self_of, as
 * member_adapter does.
 */
#pragma once

#include "quillet/adapter_interface.h"
#include "quillet/class_adapter_helper.h"
#include "quillet/convert.h"

namespace quillet
{
    namespace detail
    {
        // Left undefined, so only the setter shape matched below compiles.
        template<class S>
        struct setter_value;

        // Matches only a setter that returns void and takes exactly one parameter; V keeps any
        // reference or const, as in const std::string &, and is handed to arg_convert as it is.
        template<class B, class V>
        struct setter_value<void( B:: * )(V)>
        {
            typedef V type;
        };

        template<class G>
        struct getter_result;

        // Matches only a const getter with no parameters; a non-const getter has no specialization
        // and fails to compile.
        template<class R, class B>
        struct getter_result<R( B:: * )() const>
        {
            typedef R type;
        };
    }

    // An attribute read through a const getter and written through a setter of C.
    template<class C, class G, class S>
    class member_adapter_property
        : public member_adapter_interface
        , public class_adapter_helper<C>
    {
    public:
        member_adapter_property( const char * _name, G _getter, S _setter )
            : member_adapter_interface( _name )
            , m_getter( _getter )
            , m_setter( _setter )
        {
        }

    public:
        PyObject * get( void * _impl, const class_type_scope_ptr & _scope ) override
        {
            C * self = this->self_of( _impl, _scope, m_name );

            try
            {
                // decay strips reference and cv, so a getter returning const std::string & is
                // converted through result_convert<std::string>.
                typedef std::decay_t<typename detail::getter_result<G>::type> result_type;

                return detail::result_convert<result_type>::wrap( (self->*m_getter)() );
            }
            catch( const quillet_exception & _ex )
            {
                error_message( "ptr value %s", _ex.what() );
            }

            return nullptr;
        }

        bool set( void * _impl, PyObject * _value, const class_type_scope_ptr & _scope ) override
        {
            C * self = this->self_of( _impl, _scope, m_name );

            (self->*m_setter)(detail::arg_convert<typename detail::setter_value<S>::type>::get( _value ));

            return true;
        }

    protected:
        G m_getter;
        S m_setter;
    };
}
