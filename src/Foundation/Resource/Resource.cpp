/*
 * Drives the compile state of an object: compile and release flip m_compiled and call the _compile
 * and _release hooks only on a real change, and recompile reruns the hooks in place for an object
 * that is already compiled. Derived classes override the hooks; the defaults succeed and do
 * nothing.
 */
#include "Foundation/Resource/Resource.h"

namespace Tavik
{
    bool Resource::compile()
    {
        if( m_compiled == true )
        {
            return true;
        }

        // Set first: a hook may look at it, or release from inside.
        m_compiled = true;

        if( this->_compile() == false )
        {
            m_compiled = false;

            return false;
        }

        // Returns m_compiled rather than true: if _compile released the object from inside,
        // compile reports false.
        return m_compiled;
    }

    void Resource::release()
    {
        if( m_compiled == false )
        {
            return;
        }

        m_compiled = false;

        this->_release();
    }

    bool Resource::_compile()
    {
        return true;
    }

    void Resource::_release()
    {
    }

    void Resource::_recompile()
    {
    }

    void Resource::_uncompile()
    {
    }

    std::size_t Resource::memoryUse() const
    {
        return 0;
    }

    bool Resource::recompile()
    {
        if( m_compiled == false )
        {
            return true;
        }

        this->_release();

        bool successful = this->_compile();

        if( successful == true )
        {
            this->_recompile();
        }
        else
        {
            m_compiled = false;

            this->_uncompile();
        }

        return successful;
    }
}
