/*
 * Holds a model pack's counts, camera values, frame delay and frames. A loader fills them through
 * the setters and mutableFrame, and readers get them back through Model3DInterface getters.
 * setCounts must come before any frame access, since it sizes the frame list. mutableFrame and
 * getFrame index m_frames directly, so an index must stay below the frame count set there.
 */
#include "Codecs/Model3DPack/Model3DPack.h"

namespace Tavik
{
    Model3DPack::Model3DPack()
        : m_frameCount( 0 )
        , m_vertexCount( 0 )
        , m_indexCount( 0 )
        , m_cameraFOV( 0.f )
        , m_cameraAspect( 0.f )
        , m_cameraRightSign( 1.f )
        , m_frameDelay( 0.f )
    {
    }

    Model3DPack::~Model3DPack()
    {
    }

    void Model3DPack::setCounts( std::uint32_t _frameCount, std::uint32_t _vertexCount, std::uint32_t _indexCount )
    {
        m_frameCount = _frameCount;
        m_vertexCount = _vertexCount;
        m_indexCount = _indexCount;

        // Replaces any earlier frames: a second call drops every filled frame and leaves
        // _frameCount default frames.
        m_frames.assign( _frameCount, Model3DFrame() );
    }

    void Model3DPack::setCamera( float _fov, float _aspect, float _rightSign )
    {
        m_cameraFOV = _fov;
        m_cameraAspect = _aspect;
        m_cameraRightSign = _rightSign;
    }

    void Model3DPack::setFrameDelay( float _frameDelay )
    {
        m_frameDelay = _frameDelay;
    }

    Model3DFrame & Model3DPack::mutableFrame( std::uint32_t _index )
    {
        return m_frames[_index];
    }

    std::uint32_t Model3DPack::getFrameCount() const
    {
        return m_frameCount;
    }

    std::uint32_t Model3DPack::getVertexCount() const
    {
        return m_vertexCount;
    }

    std::uint32_t Model3DPack::getIndicesCount() const
    {
        return m_indexCount;
    }

    float Model3DPack::getCameraFOV() const
    {
        return m_cameraFOV;
    }

    float Model3DPack::getCameraAspect() const
    {
        return m_cameraAspect;
    }

    float Model3DPack::getCameraRightSign() const
    {
        return m_cameraRightSign;
    }

    float Model3DPack::getFrameDelay() const
    {
        return m_frameDelay;
    }

    const Model3DFrame & Model3DPack::getFrame( std::uint32_t _index ) const
    {
        return m_frames[_index];
    }
}
