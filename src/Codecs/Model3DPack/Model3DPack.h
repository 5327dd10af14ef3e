/*
 * Declares the in-memory form of a model pack: counts, camera values and frame delay, plus a
 * vector of frames. A loader writes them once, and readers use the const Model3DInterface getters.
 */
#pragma once

#include "Interface/Data/Model3DInterface.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    // The frames of a model pack file, filled once by DataflowMDL.
    class Model3DPack
        : public Model3DInterface
    {
    public:
        Model3DPack();
        ~Model3DPack() override;

    public:
        // Sizes the frame list to _frameCount zero-filled frames.
        void setCounts( std::uint32_t _frameCount, std::uint32_t _vertexCount, std::uint32_t _indexCount );
        void setCamera( float _fov, float _aspect, float _rightSign );
        void setFrameDelay( float _frameDelay );

        // Write access for the loader. It is valid only after setCounts, with an index below the
        // frame count given there.
        Model3DFrame & mutableFrame( std::uint32_t _index );

    public:
        std::uint32_t getFrameCount() const override;
        std::uint32_t getVertexCount() const override;
        std::uint32_t getIndicesCount() const override;

        float getCameraFOV() const override;
        float getCameraAspect() const override;
        float getCameraRightSign() const override;

        float getFrameDelay() const override;

        const Model3DFrame & getFrame( std::uint32_t _index ) const override;

    protected:
        std::uint32_t m_frameCount;
        std::uint32_t m_vertexCount;
        std::uint32_t m_indexCount;
        float m_cameraFOV;
        float m_cameraAspect;
        // Stays 1 until setCamera sets it.
        float m_cameraRightSign;
        float m_frameDelay;

        std::vector<Model3DFrame> m_frames;
    };
}
