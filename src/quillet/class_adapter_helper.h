#pragma once

#include "quillet/class_info.h"
#include "quillet/class_type_scope.h"
#include "quillet/quillet_exception.h"
#include "quillet/wrapper.h"

#include <cstdint>

namespace quillet
{
    // The callable an adapter holds.
    template<class M>
    class method_adapter_helper
    {
    public:
        explicit method_adapter_helper( M _method )
            : m_method( _method )
        {
        }

    protected:
        M m_method;
    };

    // Both class ids of C, taken once at construction, and the object of a call as a C.
    template<class C>
    class class_adapter_helper
    {
    public:
        class_adapter_helper()
            : m_pointerId( class_info<C *>() )
            , m_typeId( class_info<C>() )
        {
        }

    protected:
        C * self_of( void * _impl, const class_type_scope_ptr & _scope, const char * _name ) const
        {
            void * self = detail::find_cast( _impl, m_typeId, m_pointerId, _scope );

            // Only the unbound form Class.name(other) can bring an object of an unrelated class.
            if( self == nullptr )
            {
                throw_exception( "method %s invalid call: object of %s is not %s", _name, _scope->get_name(), type_name<C>() );
            }

            return static_cast<C *>(self);
        }

    protected:
        std::uint32_t m_pointerId;
        std::uint32_t m_typeId;
    };
}
