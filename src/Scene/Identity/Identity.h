#pragma once

#include "Foundation/ConstString.h"

namespace Tavik
{
    // Name and type of a node or resource; the prototype generators set the type.
    class Identity
    {
    public:
        Identity();
        ~Identity();

    public:
        void setName( const ConstString & _name );
        const ConstString & getName() const
        {
            return m_name;
        }

        void setType( const ConstString & _type );
        const ConstString & getType() const
        {
            return m_type;
        }

    protected:
        ConstString m_name;
        ConstString m_type;
    };
}
