#pragma once

#include <cstdint>

namespace Tavik
{
    // A plain reference count whose first and last reference run hooks. Main thread only.
    class Reference
    {
    public:
        Reference() noexcept = default;
        virtual ~Reference() = default;

        Reference( const Reference & ) = delete;
        Reference & operator = ( const Reference & ) = delete;

    public:
        // On the step from 0 to 1 runs _incrementZero; when that fails the count goes back to 0.
        bool incrementReference();

        // False, changing nothing, when the count is 0; runs _decrementZero on the step to 0.
        bool decrementReference();

        std::uint32_t countReference() const noexcept
        {
            return m_refcounter;
        }

    protected:
        virtual bool _incrementZero();
        virtual void _decrementZero();

    protected:
        std::uint32_t m_refcounter = 0;
    };
}
