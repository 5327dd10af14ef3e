#pragma once

#include "Foundation/tessel/const_string.h"

namespace Tavik
{
    // Name and type of a node or resource; the prototype generators set the type.
    class Identity
    {
    public:
        // Both start empty; the type copies the name's empty string instead of looking it up
        // again.
        Identity()
            : m_name()
            , m_type( m_name )
        {
        }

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
