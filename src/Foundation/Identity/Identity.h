#pragma once

#include "Foundation/tessel/const_string.h"

namespace Tavik
{
    // The name and the type (prototype name) of an engine object.
    class Identity
    {
    public:
        Identity() = default;
        ~Identity() = default;

        Identity( const Identity & ) = delete;
        Identity & operator = ( const Identity & ) = delete;

    public:
        void setName( const tessel::const_string & _name )
        {
            m_name = _name;
        }

        const tessel::const_string & getName() const noexcept
        {
            return m_name;
        }

        void setType( const tessel::const_string & _type )
        {
            m_type = _type;
        }

        const tessel::const_string & getType() const noexcept
        {
            return m_type;
        }

    protected:
        tessel::const_string m_name;
        tessel::const_string m_type;
    };
}
