#pragma once

#include "Interface/Data/DataInterface.h"

#include "Foundation/Math/vec2f.h"
#include "Foundation/Math/vec3f.h"

#include <cstdint>

namespace Tavik
{
    // One frame of a movie layer: the transformation, the opacity (0 = invisible) and the volume
    // of sound layers. Rotations are in radians.
    struct MovieLayerFrame
    {
        mt::vec3f anchorPoint;
        mt::vec3f position;
        mt::vec3f rotation;
        mt::vec3f scale;
        float opacity = 0.f;
        float volume = 0.f;
    };

    // Which components of a layer are stored once, in MovieLayerFrames::frame.
    enum EMovieLayerSingle : std::uint32_t
    {
        MOVIE_SINGLE_ANCHOR_POINT = 0x01,
        MOVIE_SINGLE_POSITION = 0x02,
        MOVIE_SINGLE_ROTATION_X = 0x04,
        MOVIE_SINGLE_ROTATION_Y = 0x08,
        MOVIE_SINGLE_ROTATION_Z = 0x10,
        MOVIE_SINGLE_SCALE = 0x20,
        MOVIE_SINGLE_OPACITY = 0x40,
        MOVIE_SINGLE_VOLUME = 0x80,
    };

    // One layer's frames. A component that does not change is kept once in frame (its bit set
    // in singleMask) and its array is null; an immutable layer keeps its one frame there and
    // has no arrays at all. The pack owns the arrays.
    struct MovieLayerFrames
    {
        std::uint32_t count = 0;

        mt::vec3f * anchorPoints = nullptr;
        mt::vec3f * positions = nullptr;
        mt::vec3f * scales = nullptr;
        float * rotationsX = nullptr;
        float * rotationsY = nullptr;
        float * rotationsZ = nullptr;
        float * opacities = nullptr;
        float * volumes = nullptr;

        std::uint32_t singleMask = 0;
        MovieLayerFrame frame;
        bool immutable = false;
    };

    // One frame's image shape: a triangle list over at most 32 vertices.
    struct MovieFrameShape
    {
        static const std::uint32_t maxVertices = 32;
        static const std::uint32_t maxIndices = 90;

        mt::vec2f positions[maxVertices];
        mt::vec2f uvs[maxVertices];
        std::uint16_t indices[maxIndices] = {};
        std::uint8_t vertexCount = 0;
        std::uint8_t indexCount = 0;
    };

    // The frames of every layer of one movie. Layer indices are 1-based, frame indices 0-based.
    class MovieFramePackInterface
        : public DataInterface
    {
    public:
        virtual bool hasLayer( std::uint32_t _layerIndex ) const = 0;

        // A layer that does not exist reads as an empty record.
        virtual const MovieLayerFrames & getLayer( std::uint32_t _layerIndex ) const = 0;

        virtual bool getLayerFrame( std::uint32_t _layerIndex, std::uint32_t _frameIndex, MovieLayerFrame & _frame ) const = 0;
        virtual bool getLayerFrameInterpolate( std::uint32_t _layerIndex, std::uint32_t _frameIndex, float _t, MovieLayerFrame & _frame ) const = 0;

        virtual bool getLayerTimeRemap( std::uint32_t _layerIndex, std::uint32_t _frameIndex, float & _time ) const = 0;
        virtual bool getLayerShape( std::uint32_t _layerIndex, std::uint32_t _frameIndex, const MovieFrameShape *& _shape ) const = 0;
        virtual bool getLayerPolygon( std::uint32_t _layerIndex, const mt::vec2f *& _points, std::uint8_t & _pointCount ) const = 0;

        virtual bool isLayerPermanentlyHide( std::uint32_t _layerIndex ) const = 0;
    };

    typedef tessel::intrusive_ptr<MovieFramePackInterface> MovieFramePackInterfacePtr;
}
