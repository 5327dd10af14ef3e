/*
 * Ends a factory-made object: its own teardown first, then its factory's.
 */
#include "Foundation/Factory/Factorable.h"
#include "Foundation/Factory/Factory.h"

namespace Tavik
{
    void Factorable::destroy()
    {
        this->_destroy();

        m_factory->destroyObject( this );
    }

    void Factorable::_destroy()
    {
    }
}
