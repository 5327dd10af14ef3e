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
        // An equal name is kept as it is.
        void setName( const tessel::const_string & _name )
        {
            m_name = _name;
        }

        const tessel::const_string & getName() const
        {
            return m_name;
        }

        // An equal type is kept as it is.
        void setType( const tessel::const_string & _type )
        {
            m_type = _type;
        }

        const tessel::const_string & getType() const
        {
            return m_type;
        }

    protected:
        tessel::const_string m_name;
        tessel::const_string m_type;
    };
}
