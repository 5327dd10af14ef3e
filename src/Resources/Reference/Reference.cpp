/*
 * Keeps the count in m_refcounter and calls the virtual hooks only on the steps between 0 and 1.
 * The base hooks accept and do nothing.
 */
#include "Resources/Reference/Reference.h"

namespace Tavik
{
    bool Reference::incrementReference()
    {
        std::uint32_t old = m_refcounter;

        // The count is raised before the hook runs, so _incrementZero already sees 1.
        m_refcounter = old + 1;

        if( old != 0 )
        {
            return true;
        }

        if( this->_incrementZero() == true )
        {
            return true;
        }

        // The caller reports; a later increment tries again.
        m_refcounter = 0;

        return false;
    }

    bool Reference::decrementReference()
    {
        // An extra decrement is refused, so the count never wraps below 0.
        if( m_refcounter == 0 )
        {
            return false;
        }

        --m_refcounter;

        if( m_refcounter == 0 )
        {
            this->_decrementZero();
        }

        return true;
    }

    bool Reference::_incrementZero()
    {
        return true;
    }

    void Reference::_decrementZero()
    {
    }
}
