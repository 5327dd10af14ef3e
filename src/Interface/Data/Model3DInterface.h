#pragma once

#include "Interface/Data/DataInterface.h"

#include "Foundation/Math/vec2f.h"
#include "Foundation/Math/vec3f.h"

#include <cstdint>

namespace Tavik
{
    // One frame of a pre-baked 3D animation: the camera and a textured triangle mesh. The
    // capacity is fixed so that a frame is one block the render service takes as it is; only
    // the first vertexCount and indexCount entries of the pack count.
    struct Model3DFrame
    {
        static const std::uint32_t maxVertices = 1024;
        static const std::uint32_t maxIndices = 3066;

        mt::vec3f cameraPosition;
        mt::vec3f cameraDirection;
        mt::vec3f cameraUp;

        mt::vec3f positions[maxVertices];
        mt::vec2f uvs[maxVertices];
        std::uint16_t indices[maxIndices] = {};
    };

    class Model3DInterface
        : public DataInterface
    {
    public:
        virtual std::uint32_t getFrameCount() const = 0;
        virtual std::uint32_t getVertexCount() const = 0;
        virtual std::uint32_t getIndicesCount() const = 0;

        virtual float getCameraFOV() const = 0;
        virtual float getCameraAspect() const = 0;
        virtual float getCameraRightSign() const = 0;

        virtual float getFrameDelay() const = 0;

        // _index must be below the frame count.
        virtual const Model3DFrame & getFrame( std::uint32_t _index ) const = 0;
    };

    typedef tessel::intrusive_ptr<Model3DInterface> Model3DInterfacePtr;
}
