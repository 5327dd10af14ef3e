#pragma once

#include "quillet/adapter_interface.h"

namespace quillet
{
    // Builds a value from another Python object through F( object, place, user ).
    template<class F>
    class convert_adapter
        : public convert_adapter_interface
    {
    public:
        convert_adapter( F _function, void * _user )
            : m_function( _function )
            , m_user( _user )
        {
        }

    public:
        bool convert( PyObject * _obj, void * _place ) override
        {
            return m_function( _obj, _place, m_user );
        }

    protected:
        F m_function;
        void * m_user;
    };
}
