#pragma once

#include "Foundation/tessel/const_string.h"

namespace Tavik
{
    // Name and type of a node or resource; the prototype generators set the type.
    class Identity
    {
    public:
        Identity() = default;
        ~Identity() = default;

    public:
        void setName( const tessel::const_string & _name );
        const tessel::const_string & getName() const
        {
            return m_name;
        }

        void setType( const tessel::const_string & _type );
        const tessel::const_string & getType() const
        {
            return m_type;
        }

    protected:
        tessel::const_string m_name;
        tessel::const_string m_type;
    };
}
