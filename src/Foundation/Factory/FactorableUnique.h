#pragma once

namespace Tavik
{
    // An object that no factory makes: made with plain new, its destroy() deletes it.
    template<class X>
    class FactorableUnique
        : public X
    {
    public:
        using X::X;

    public:
        void destroy() override
        {
            delete this;
        }
    };
}
