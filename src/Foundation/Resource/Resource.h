#pragma once

#include <cstddef>

namespace Tavik
{
    // An object that makes its heavy data late: compile builds it, release frees it. The compiled
    // flag is the only state; a failed _compile leaves the object as it was before.
    class Resource
    {
    public:
        Resource() noexcept = default;
        virtual ~Resource() = default;

        Resource( const Resource & ) = delete;
        Resource & operator = ( const Resource & ) = delete;

    public:
        virtual bool compile()
        {
            if( m_compile == true )
            {
                return true;
            }

            m_compile = true;

            if( this->_compile() == false )
            {
                m_compile = false;

                return false;
            }

            return true;
        }

        virtual void release()
        {
            if( m_compile == false )
            {
                return;
            }

            m_compile = false;

            this->_release();
        }

        bool isCompile() const noexcept
        {
            return m_compile;
        }

    protected:
        virtual bool _compile()
        {
            return true;
        }

        virtual void _release()
        {
        }

        virtual void _recompileSuccessful()
        {
        }

        virtual void _recompileFailed()
        {
        }

    public:
        virtual std::size_t memoryUse() const
        {
            return 0;
        }

    protected:
        bool m_compile = false;
    };
}
