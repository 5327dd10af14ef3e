#pragma once

namespace Tavik
{
    // Per-frame update: current time and the frame's timing.
    class Updatable
    {
    public:
        virtual void update( float _current, float _timing ) = 0;
        virtual void _update( float _current, float _timing ) = 0;

    protected:
        ~Updatable() = default;
    };
}
