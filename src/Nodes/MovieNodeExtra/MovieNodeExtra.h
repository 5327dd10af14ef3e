#pragma once

#include "Scene/Node/Node.h"

#include <cstdint>

namespace Tavik
{
    struct MovieLayer;

    // A movie layer node that takes the frame ranges the playback passes instead of key frames.
    class MovieNodeExtra
        : public Node
    {
    public:
        MovieNodeExtra();
        ~MovieNodeExtra() override;

    public:
        // The frames from _first to _last, both included, have passed going forward.
        void movieForwardUpdate( float _time, std::uint32_t _first, std::uint32_t _last, const MovieLayer & _layer );

    protected:
        virtual void _movieForwardUpdate( float _time, std::uint32_t _first, std::uint32_t _last, const MovieLayer & _layer ) = 0;
    };
}
