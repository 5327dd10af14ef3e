/*
 * Name and type setters that return early when the new value equals the stored one, leaving the
 * stored string untouched.
 */
#include "Foundation/Identity/Identity.h"

namespace Tavik
{
    void Identity::setName( const tessel::const_string & _name )
    {
        if( m_name == _name )
        {
            return;
        }

        m_name = _name;
    }

    void Identity::setType( const tessel::const_string & _type )
    {
        if( m_type == _type )
        {
            return;
        }

        m_type = _type;
    }
}
