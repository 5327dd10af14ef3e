#pragma once

#include "Foundation/tessel/const_string.h"

#include <cstdint>

namespace Tavik
{
    // How a movie treats a layer; the movie resource sets these from the layer's type.
    enum EMovieLayerState : std::uint32_t
    {
        // Its node takes the key frames (transformation, alpha) every frame.
        MOVIE_LAYER_NODE = 0x01,
        // Its node plays by itself; the movie drives its play state and timing.
        MOVIE_LAYER_ANIMATABLE = 0x02,
        // Its node is a movie: key-frame alpha goes to its local alpha.
        MOVIE_LAYER_MOVIE = 0x04,
        // The layer or one of its ancestors draws through the movie's 3D camera.
        MOVIE_LAYER_THREED = 0x08,
        // Its node is a sound emitter: the key frame's volume goes to it.
        MOVIE_LAYER_AUDIO = 0x10,
        // Its node takes the frame ranges that pass instead of key frames.
        MOVIE_LAYER_EVENT = 0x40,
        // A movie played apart: the frame loop leaves it alone, the lookups do not enter it.
        MOVIE_LAYER_SUB_MOVIE = 0x80,
        // An image drawn through a mesh cut by the pack's shape.
        MOVIE_LAYER_MESH = 0x100,
        // A sound that goes on playing past the layer's out time.
        MOVIE_LAYER_SOUND_ID = 0x200,
        // Its node moves the movie's scene layer and is no child of the movie.
        MOVIE_LAYER_SCENE_EFFECT = 0x400
    };

    // A layer's index before the record gives one, and the parent of a layer that has none at
    // all (scene effects); a parent of 0 is the movie itself.
    static const std::uint32_t MOVIE_LAYER_NO_INDEX = 0xFFFFFFFF;
    static const std::uint32_t MOVIE_LAYER_NO_PARENT = 0xFFFFFFFF;

    // One layer of a movie resource: which node to build, when it shows and how the movie
    // drives it. Times are milliseconds from the movie's start.
    struct MovieLayer
    {
        tessel::const_string name;
        tessel::const_string type;
        // Place among the resource's 2D layers; 3D layers keep 0.
        std::uint32_t ordinal = 0;
        // The layer's number in the frame pack and its slot in the movie's node table, from 1.
        std::uint32_t index = MOVIE_LAYER_NO_INDEX;
        std::uint32_t parent = 0;
        std::uint32_t playCount = 1;
        float stretch = 1.f;
        float in = 0.f;
        float out = 0.f;
        float startInterval = 0.f;
        std::uint32_t state = 0;
        tessel::const_string blendingMode;
        tessel::const_string source;
        // One key frame serves the whole movie; refreshed from the pack at each compile.
        bool immutable = false;
        bool timeRemap = false;
        bool shape = false;
        bool polygon = false;
        bool wholeMovie = false;
        bool hideOnEnd = false;

        bool hasState( std::uint32_t _state ) const
        {
            return (state & _state) != 0;
        }
    };

    namespace Helper
    {
        // The frame a time falls on: trunc(_time / _frameDuration + 0.5), worked out in double
        // precision; a time before the start (or no number) is frame 0, and the count stops at
        // the largest frame number instead of wrapping.
        inline std::uint32_t movieTimeToFrame( float _time, float _frameDuration )
        {
            const double frame = static_cast<double>(_time) / static_cast<double>(_frameDuration) + 0.5;

            if( (frame >= 1.0) == false )
            {
                return 0;
            }

            if( frame >= 4294967295.0 )
            {
                return 0xFFFFFFFF;
            }

            return static_cast<std::uint32_t>(frame);
        }
    }
}
