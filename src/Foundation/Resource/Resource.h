#pragma once

#include <cstddef>

namespace Tavik
{
    // The compile base shared by nodes and resources: _compile runs at most once until the next
    // release.
    class Resource
    {
    public:
        Resource() noexcept
            : m_compiled( false )
        {
        }

    public:
        virtual bool compile();
        virtual void release();

    protected:
        virtual bool _compile();
        virtual void _release();
        virtual void _recompile();
        virtual void _uncompile();

    public:
        virtual std::size_t memoryUse() const;

    public:
        // For owners whose source changed; a no-op while not compiled.
        bool recompile();

        bool isCompile() const
        {
            return m_compiled;
        }

    protected:
        ~Resource() = default;

    protected:
        bool m_compiled;
    };
}
