/*
 * Setters for the name and type of an identity; each returns early when the new value equals the
 * held one, so an unchanged value is not reassigned.
 */
#include "Scene/Identity/Identity.h"

namespace Tavik
{
    Identity::Identity() = default;

    Identity::~Identity() = default;

    void Identity::setName( const ConstString & _name )
    {
        if( m_name == _name )
        {
            return;
        }

        m_name = _name;
    }

    void Identity::setType( const ConstString & _type )
    {
        if( m_type == _type )
        {
            return;
        }

        m_type = _type;
    }
}
