#pragma once

#include "Nodes/FixedVertices/FixedVertices.h"

#include "Scene/Animatable/Animatable.h"
#include "Scene/Node/Node.h"

#include "Interface/Render/RenderMaterialInterface.h"
#include "Interface/Render/RenderTextureInterface.h"
#include "Interface/Codec/VideoCodecInterface.h"

#include <cstdint>

namespace Tavik
{
    class ResourceVideo;

    // Plays a video resource on a quad of the frame size. While compiled it holds a decoder of
    // the resource and a dynamic texture: updates read the frames that play time has reached,
    // renders decode the newest of them into the texture. The end of play is told to scripts
    // through "onVideoEnd".
    class Video
        : public Node
        , public FixedVertices<4>
        , public Animatable
    {
    public:
        // Reads of "nothing to show" in a row after which a frame step gives up until the next
        // update: a decoder that keeps skipping cannot hold the frame.
        static constexpr std::uint32_t MAX_SKIPPED_READS = 256;

    public:
        Video();
        ~Video() override;

    public:
        void setResourceVideo( ResourceVideo * _resourceVideo );
        ResourceVideo * getResourceVideo() const
        {
            return m_resourceVideo;
        }

        void setBlendAdd( bool _blendAdd );
        bool getBlendAdd() const
        {
            return m_blendAdd;
        }

        // Stops the clock, nothing else: a later play goes on from the frame shown.
        virtual void pause();

        const RenderTextureInterfacePtr & getTexture() const
        {
            return m_texture;
        }

        const VideoDecoderInterfacePtr & getDecoder() const
        {
            return m_decoder;
        }

    protected:
        void _invalidateColor() override;
        void _invalidateWorldMatrix() override;
        void _updateBoundingBox( mt::box2f & _boundingBox ) override;

        bool _activate() override;
        void _deactivate() override;
        void _update( float _current, float _timing ) override;
        void _setEventListener( ScriptObject * _kwds ) override;

        bool _compile() override;
        void _release() override;

        void _render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera ) override;

        void _updateVertices( RenderVertex2D * _vertices, std::uint8_t _flags ) override;

    protected:
        void _setTiming( float _timing ) override;
        float _getTiming() const override;
        void _setFirstFrame() override;
        void _setLastFrame() override;
        bool _play( float _time ) override;
        bool _restart( float _time, std::uint32_t _playId ) override;
        void _stop( std::uint32_t _playId ) override;
        void _end( std::uint32_t _playId ) override;
        bool _interrupt( std::uint32_t _playId ) override;

    protected:
        bool compileDecoder_();
        void releaseDecoder_();
        void updateUV_();
        void updateMaterial_();

        bool sync_( float _timing );
        bool syncFirstFrame_();

        enum EEndOfStream
        {
            EOS_STOPPED,
            EOS_SOUGHT,
            EOS_SEEK_FAILED
        };

        EEndOfStream endOfStream_();

        bool fillVideoBuffer_();

        void raiseVideoEnd_( std::uint32_t _playId );

        const VideoCodecDataInfo * dataInfo_() const;

    protected:
        ResourceVideo * m_resourceVideo;
        bool m_resourceVideoHeld;

        RenderTextureInterfacePtr m_texture;
        RenderMaterialInterfacePtr m_material;
        VideoDecoderInterfacePtr m_decoder;

        float m_frameWidth;
        float m_frameHeight;

        float m_uv[4];

        float m_timing;

        bool m_invalidateMaterial;
        bool m_blendAdd;
        bool m_needUpdate;
        bool m_needUpdateFirstFrame;
        bool m_invalidVideoTexture;
        bool m_reportedSkips;

        // Set by a seek whose start lies as many whole passes in as a counted play has or more:
        // without the loop the pass under way is then the last. Cleared by play, restart, the
        // next seek, and the end of play it brings.
        bool m_seekSpentPlayCount;
    };
}
