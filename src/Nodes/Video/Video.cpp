/*
 * Plays a video resource as a textured quad. Compile holds a reference on the resource, creates a
 * decoder and a dynamic texture the size of a frame, and resets the playback flags. _update turns
 * elapsed time into a scaled delta, and sync_ spends it on whole frame periods of decoder reads.
 * At the end of the stream it either seeks back for the next pass or stops. _render copies a
 * decoded frame into the texture when m_needUpdate is set and draws only after one copy has
 * succeeded. _setTiming seeks and counts the passes already behind the start so that endOfStream_
 * knows where to seek.
 */
#include "Nodes/Video/Video.h"

#include "Nodes/HeldResource/HeldResource.h"
#include "Nodes/MeshHelper/MeshHelper.h"
#include "Resources/ResourceVideo/ResourceVideo.h"

#include "Interface/Render/EPrimitiveType.h"
#include "Interface/Render/RenderMaterialServiceInterface.h"
#include "Interface/Render/RenderServiceInterface.h"
#include "Interface/Render/RenderTextureServiceInterface.h"
#include "Interface/Script/ScriptBindingInterface.h"

#include "Foundation/ColourValue.h"
#include "Kernel/Consts/Consts.h"
#include "Kernel/Eventable/EventCall.h"
#include "Kernel/Eventable/EventId.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/Scriptable/ScriptBinding.h"

#include <cmath>

namespace Tavik
{
    // The UVs cover the whole texture until updateUV_ reads the texture's real rectangle.
    Video::Video()
        : m_resourceVideo( nullptr )
        , m_resourceVideoHeld( false )
        , m_frameWidth( 0.f )
        , m_frameHeight( 0.f )
        , m_uv{0.f, 0.f, 1.f, 1.f}
        , m_timing( 0.f )
        , m_invalidateMaterial( true )
        , m_blendAdd( false )
        , m_needUpdate( false )
        , m_needUpdateFirstFrame( true )
        , m_invalidVideoTexture( true )
        , m_reportedSkips( false )
        , m_seekSpentPlayCount( false )
    {
    }

    Video::~Video()
    {
        m_decoder = nullptr;
        m_material = nullptr;
        m_texture = nullptr;
    }

    void Video::setResourceVideo( ResourceVideo * _resourceVideo )
    {
        // The same image set again does nothing; otherwise the old reference is given back if it
        // was held, and the node recompiles.
        if( Helper::exchangeHeldResource( m_resourceVideo, m_resourceVideoHeld, _resourceVideo ) == false )
        {
            return;
        }

        this->recompile();
    }

    void Video::setBlendAdd( bool _blendAdd )
    {
        if( m_blendAdd == _blendAdd )
        {
            return;
        }

        m_blendAdd = _blendAdd;
        // A change of blend mode only marks the material, which is picked again at the next
        // render.
        m_invalidateMaterial = true;
    }

    void Video::pause()
    {
        // Pausing only clears m_play, so _update stops advancing and the decoder keeps its
        // position.
        m_play = false;
    }

    const VideoCodecDataInfo * Video::dataInfo_() const
    {
        // Needs a decoder: callers either check m_decoder or run after compileDecoder_ has
        // succeeded.
        return static_cast<const VideoCodecDataInfo *>(m_decoder->getCodecDataInfo());
    }

    bool Video::compileDecoder_()
    {
        // Any previous decoder goes back to the resource first, so at most one exists at a time.
        this->releaseDecoder_();

        m_decoder = m_resourceVideo->createVideDecoder();

        if( m_decoder == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Video::_compileDecoder '%s' can't create video decoder"
                , m_name.c_str()
                );

            return false;
        }

        const VideoCodecDataInfo * dataInfo = this->dataInfo_();

        // The frame size is kept as floats for the quad corners in _updateVertices.
        m_frameWidth = static_cast<float>(dataInfo->frameWidth);
        m_frameHeight = static_cast<float>(dataInfo->frameHeight);

        return true;
    }

    void Video::releaseDecoder_()
    {
        if( m_decoder == nullptr )
        {
            return;
        }

        // The decoder goes back to the resource that made it; without a resource the pointer is
        // only dropped.
        if( m_resourceVideo != nullptr )
        {
            m_resourceVideo->destroyVideoDecoder( m_decoder );
        }

        m_decoder = nullptr;
    }

    bool Video::_compile()
    {
        if( m_resourceVideo == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Video::_compile '%s' resource is null"
                , m_name.c_str()
                );

            return false;
        }

        // On failure m_resourceVideoHeld stays false, so _release gives back nothing.
        if( m_resourceVideo->incrementReference() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Video::_compile '%s' resource '%s' is not compile"
                , m_name.c_str()
                , m_resourceVideo->getName().c_str()
                );

            return false;
        }

        m_resourceVideoHeld = true;

        if( this->compileDecoder_() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Video::_compile %s can`t create video decoder '%s'"
                , m_name.c_str()
                , m_resourceVideo->getName().c_str()
                );

            // _release destroys any decoder and gives back the reference taken above.
            this->_release();

            return false;
        }

        const VideoCodecDataInfo * dataInfo = this->dataInfo_();

        // Frames of no length would be read forever.
        if( (dataInfo->frameTiming > 0.f) == false || std::isfinite( dataInfo->frameTiming ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Video::_compile '%s' resource '%s' frame timing %f"
                , m_name.c_str()
                , m_resourceVideo->getName().c_str()
                , dataInfo->frameTiming
                );

            this->_release();

            return false;
        }

        RenderTextureServiceInterface * textureService = Helper::getService<RenderTextureServiceInterface>( m_serviceProvider );

        // Video with alpha gets a four-channel texture, and video without alpha gets three.
        std::uint32_t channels = m_resourceVideo->isAlpha() == true ? 4 : 3;

        // The texture takes the frame size and pixel format from the codec; a missing texture
        // service counts as a failed creation.
        m_texture = textureService != nullptr ? textureService->createDynamicTexture( dataInfo->frameWidth, dataInfo->frameHeight, channels, 1, dataInfo->format ) : nullptr;

        if( m_texture == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Video::_compile '%s' resource '%s' can`t create dynamic texture"
                , m_name.c_str()
                , m_resourceVideo->getName().c_str()
                );

            // A failed compile holds nothing: the decoder and the reference go back now.
            this->_release();

            return false;
        }

        m_texture->setFileName( m_resourceVideo->getName() );

        // The UVs come from the texture's rectangle within its image: a rectangle right edge of
        // 640 in a 1024-wide image gives a U of 0.625.
        this->updateUV_();

        m_invalidateMaterial = true;
        this->invalidateVertices();

        // A fresh compile starts with no spent time, a pending first frame and a texture marked
        // invalid, so nothing is drawn until a frame has been copied in.
        m_timing = 0.f;
        m_needUpdate = false;
        m_invalidVideoTexture = true;
        m_needUpdateFirstFrame = true;

        return true;
    }

    void Video::_release()
    {
        this->releaseDecoder_();

        Helper::releaseHeldResource( m_resourceVideo, m_resourceVideoHeld );

        m_texture = nullptr;
        m_material = nullptr;
    }

    void Video::updateUV_()
    {
        const Rect & rect = m_texture->getRect();
        const RenderImageInterfacePtr & image = m_texture->getImage();

        // Each UV is the rectangle edge divided by the full image size in that direction.
        float width = static_cast<float>(image->getWidth());
        float height = static_cast<float>(image->getHeight());

        m_uv[0] = static_cast<float>(rect.left) / width;
        m_uv[1] = static_cast<float>(rect.top) / height;
        m_uv[2] = static_cast<float>(rect.right) / width;
        m_uv[3] = static_cast<float>(rect.bottom) / height;
    }

    void Video::_update( float _current, float _timing )
    {
        // Nothing advances while paused, stopped or without a decoder.
        if( m_play == false || m_decoder == nullptr )
        {
            return;
        }

        float timing = _timing;

        // When m_playTime lies after _current, the difference is taken off this tick: a _timing of
        // 16 with m_playTime 5 past _current leaves 11.
        if( m_playTime > _current )
        {
            timing -= m_playTime - _current;
        }

        // Elapsed time is scaled by speed and divided by stretch: 16 ms at speed 2 and stretch 1
        // gives 32 ms of video.
        float delta = timing * m_speedFactor / m_stretch;

        // The first update after a compile, activation or seek always asks for a texture fill; if
        // sync_ read no frame, syncFirstFrame_ reads one now.
        if( m_needUpdateFirstFrame == true )
        {
            m_needUpdateFirstFrame = false;
            m_needUpdate = true;

            if( this->sync_( delta ) == false )
            {
                this->syncFirstFrame_();
            }
        }
        else
        {
            // Later updates ask for a fill only when sync_ reports a new frame or a seek.
            m_needUpdate = this->sync_( delta );
        }
    }

    Video::EEndOfStream Video::endOfStream_()
    {
        // A play count of 0 wraps below zero and so repeats without end.
        if( m_loop == false )
        {
            // The passes behind the start took the whole count: counted down from where they
            // left the iterator, the play would wrap and run some four billion passes more.
            if( m_seekSpentPlayCount == true && m_play == true )
            {
                m_seekSpentPlayCount = false;
                m_playIterator = 0;

                this->stop();

                return EOS_STOPPED;
            }

            // Without the loop flag each end of stream spends one pass, and reaching 0 stops; with
            // it the count is left alone and the video always seeks back.
            --m_playIterator;

            if( m_playIterator == 0 )
            {
                this->stop();

                return EOS_STOPPED;
            }
        }

        const VideoCodecDataInfo * dataInfo = this->dataInfo_();

        // Passes already played are the count minus the iterator. With a count of 3 and the
        // iterator at 2 that is 1 pass; with a start interval of 2500 and a duration of 1000 the
        // target becomes the interval start plus 1500.
        float passes = static_cast<float>(m_playCount - m_playIterator);
        float target = m_intervalBegin;

        if( m_startInterval > passes * dataInfo->duration )
        {
            target += m_startInterval - passes * dataInfo->duration;
        }

        // A target beyond one frame period is moved back by one period, so 1500 with 40 ms frames
        // seeks to 1460, as _setTiming does.
        if( target > dataInfo->frameTiming )
        {
            target -= dataInfo->frameTiming;
        }

        if( m_decoder->seek( target ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Video::sync_ %s:%s invalid seek to %f"
                , m_name.c_str()
                , m_resourceVideo->getName().c_str()
                , target
                );

            return EOS_SEEK_FAILED;
        }

        return EOS_SOUGHT;
    }

    bool Video::sync_( float _timing )
    {
        // Time left over from earlier calls is kept and added to.
        m_timing += _timing;

        bool result = false;

        // Reads that gave no frame since the last one: a decoder that never gives one again
        // must not keep the frame here.
        std::uint32_t idleReads = 0;

        const float frameTiming = this->dataInfo_()->frameTiming;

        // Each frame read spends one frame period: 100 ms with 40 ms frames reads twice and keeps
        // 20 ms for the next call.
        while( m_timing >= frameTiming )
        {
            float timing = 0.f;
            EVideoDecoderReadState state = m_decoder->readNextFrame( timing );

            if( state == VDRS_SUCCESS )
            {
                m_timing -= frameTiming;
                result = true;
                idleReads = 0;

                continue;
            }

            if( state == VDRS_FAILURE )
            {
                LOGGER_ERROR( m_serviceProvider )("Video::_sync: '%s' error reading frame timing %4.2f total timing %4.2f"
                    , m_name.c_str()
                    , _timing
                    , m_timing
                    );

                // m_timing keeps its surplus, so the next update tries the read again.
                return false;
            }

            // Skips and ends of stream both count as idle reads. After MAX_SKIPPED_READS of them
            // in a row the call gives up until the next update, and the log line appears only the
            // first time.
            if( ++idleReads == MAX_SKIPPED_READS )
            {
                if( m_reportedSkips == false )
                {
                    m_reportedSkips = true;

                    LOGGER_ERROR( m_serviceProvider )("Video::sync_ '%s' decoder gave no frame in %u reads; waits for the next update"
                        , m_name.c_str()
                        , MAX_SKIPPED_READS
                        );
                }

                return false;
            }

            if( state == VDRS_SKIP )
            {
                // A skip clears result, so a frame read earlier in the same call is reported only
                // if a later read succeeds.
                result = false;

                continue;
            }

            // The remaining state is the end of the stream, handled by a stop or a seek back.
            EEndOfStream end = this->endOfStream_();

            if( end == EOS_STOPPED )
            {
                // Reporting true after a stop lets the texture be refreshed once more.
                return true;
            }

            // A successful seek counts as a change, and reading goes on from the new position
            // without spending any time.
            result = true;

            // Nothing to read from until the next update: the same end would come again.
            if( end == EOS_SEEK_FAILED )
            {
                break;
            }
        }

        return result;
    }

    bool Video::syncFirstFrame_()
    {
        // Tries up to MAX_SKIPPED_READS reads to get one frame, giving up on a read failure.
        for( std::uint32_t read = 0; read != MAX_SKIPPED_READS; ++read )
        {
            float timing = 0.f;
            EVideoDecoderReadState state = m_decoder->readNextFrame( timing );

            switch( state )
            {
            case VDRS_SKIP:
                continue;
            case VDRS_SUCCESS:
                return true;
            case VDRS_FAILURE:
                LOGGER_ERROR( m_serviceProvider )("Video::syncFirstFrame_: '%s' error reading first frame"
                    , m_name.c_str()
                    );

                return false;
            case VDRS_END_STREAM:
                // The end of the stream falls through to the switch below.
                break;
            }

            switch( this->endOfStream_() )
            {
            case EOS_STOPPED:
                return true;
            case EOS_SOUGHT:
                // After seeking back, one frame period is added so the next sync_ reads at least
                // once from the new position.
                m_timing += this->dataInfo_()->frameTiming;
                return true;
            case EOS_SEEK_FAILED:
                return false;
            }
        }

        if( m_reportedSkips == false )
        {
            m_reportedSkips = true;

            LOGGER_ERROR( m_serviceProvider )("Video::syncFirstFrame_: '%s' decoder gave no frame in %u reads"
                , m_name.c_str()
                , MAX_SKIPPED_READS
                );
        }

        return false;
    }

    bool Video::fillVideoBuffer_()
    {
        const VideoCodecDataInfo * dataInfo = this->dataInfo_();

        // The codec's frameRectangle flag chooses between the texture's rectangle and its hardware
        // rectangle for the lock.
        const Rect & rect = dataInfo->frameRectangle == true ? m_texture->getRect() : m_texture->getHWRect();

        std::int32_t pitch = 0;
        unsigned char * buffer = m_texture->lock( &pitch, 0, rect, false );

        if( buffer == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Video::fillVideoBuffer_ %s:%s invalid lock texture %f:%f"
                , m_name.c_str()
                , m_resourceVideo->getName().c_str()
                , m_frameWidth
                , m_frameHeight
                );

            return false;
        }

        // The decoder writes rows at the pitch the lock returned, which can be wider than a frame
        // row.
        m_decoder->setPitch( static_cast<std::uint32_t>(pitch) );

        // The decode is bounded by the texture's memory size.
        std::size_t bytes = m_decoder->decode( buffer, m_texture->getMemoryUse() );

        m_texture->unlock( 0 );

        // The texture counts as filled even when decode returned 0 bytes; _render then logs, keeps
        // m_needUpdate set and tries the fill again at the next render.
        m_invalidVideoTexture = false;

        return bytes != 0;
    }

    void Video::_render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera )
    {
        if( m_decoder == nullptr || m_texture == nullptr )
        {
            return;
        }

        // When no update has run since a compile, activation or seek, the first frame is read
        // here; on failure nothing is drawn and the next render tries again.
        if( m_needUpdateFirstFrame == true )
        {
            if( this->syncFirstFrame_() == false )
            {
                return;
            }

            m_needUpdateFirstFrame = false;
            m_needUpdate = true;
        }

        if( m_needUpdate == true )
        {
            if( this->fillVideoBuffer_() == false )
            {
                LOGGER_ERROR( m_serviceProvider )("Video::_render %s invalid fill video buffer (%s)"
                    , m_name.c_str()
                    , m_resourceVideo->getName().c_str()
                    );

                return;
            }

            m_needUpdate = false;
        }

        // Until one fill has happened, the texture's content is not drawn.
        if( m_invalidVideoTexture == true )
        {
            return;
        }

        const RenderVertex2D * vertices = this->getVertices();

        if( m_invalidateMaterial == true )
        {
            this->updateMaterial_();
        }

        if( m_material == nullptr )
        {
            return;
        }

        RenderServiceInterface * renderService = Helper::getService<RenderServiceInterface>( m_serviceProvider );

        if( renderService == nullptr )
        {
            return;
        }

        // No bounding box is passed with the quad.
        renderService->addRenderQuad( _viewport, _camera, m_material, vertices, 4, nullptr );
    }

    void Video::updateMaterial_()
    {
        m_invalidateMaterial = false;

        const Consts * consts = Helper::getService<Consts>( m_serviceProvider );
        RenderMaterialServiceInterface * materialService = Helper::getService<RenderMaterialServiceInterface>( m_serviceProvider );

        // Cleared first, so a failed lookup leaves no material rather than the old one.
        m_material = nullptr;

        if( consts != nullptr && materialService != nullptr )
        {
            // Additive blending selects the particle-intensive stage; otherwise the blend-sprite
            // stage is used.
            const tessel::const_string & stage = m_blendAdd == true ? consts->c_ParticleIntensive : consts->c_BlendSprite;

            // The material uses one texture and a triangle list.
            m_material = materialService->getMaterial( stage, false, false, PT_TRIANGLELIST, 1, &m_texture );
        }

        // Told once; without a material nothing is handed over.
        if( m_material == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Video::updateMaterial_ %s m_material is NULL"
                , m_name.c_str()
                );
        }
    }

    void Video::_updateVertices( RenderVertex2D * _vertices, std::uint8_t _flags )
    {
        (void)_flags;

        // The corners run from (0,0) to the frame size in local space and are moved into world
        // space: a 320 by 240 frame gives corners at (0,0), (320,0), (320,240) and (0,240) before
        // the transform.
        const mt::mat4f & worldMatrix = this->getWorldMatrix();

        ColourValue color;
        this->calcTotalColor( color );
        // All four vertices share the total colour packed as ARGB.
        std::uint32_t argb = color.getAsARGB();

        const float corners[4][4] = {
            {0.f, 0.f, m_uv[0], m_uv[1]},
            {m_frameWidth, 0.f, m_uv[2], m_uv[1]},
            {m_frameWidth, m_frameHeight, m_uv[2], m_uv[3]},
            {0.f, m_frameHeight, m_uv[0], m_uv[3]},
        };

        for( std::uint32_t index = 0; index != 4; ++index )
        {
            RenderVertex2D & vertex = _vertices[index];

            mt::mul_v3_m4( vertex.position, mt::vec3f( corners[index][0], corners[index][1], 0.f ), worldMatrix );
            vertex.color = argb;
            vertex.uv = mt::vec2f( corners[index][2], corners[index][3] );
            // The second UV set is unused and set to zero.
            vertex.uv2 = mt::vec2f( 0.f, 0.f );
        }
    }

    void Video::_invalidateColor()
    {
        Node::_invalidateColor();

        // The colour is baked into the vertices, so a colour change rebuilds them.
        this->invalidateVertices();
    }

    void Video::_invalidateWorldMatrix()
    {
        Node::_invalidateWorldMatrix();

        // Moving the node changes both the world-space vertices and the bounds taken from them.
        this->invalidateVertices();
        this->invalidateBoundingBox();
    }

    void Video::_updateBoundingBox( mt::box2f & _boundingBox )
    {
        const RenderVertex2D * vertices = this->getVertices();

        // The bounds enclose the four transformed vertices.
        Helper::meshBoundingBox( _boundingBox, vertices, 4, mt::vec2f( 0.f, 0.f ) );
    }

    bool Video::_activate()
    {
        if( Node::_activate() == false )
        {
            return false;
        }

        // Each activation reads a new first frame and hides the texture until that frame has been
        // copied in.
        m_needUpdate = false;
        m_invalidVideoTexture = true;
        m_needUpdateFirstFrame = true;

        return true;
    }

    void Video::_deactivate()
    {
        Node::_deactivate();
    }

    void Video::_setEventListener( ScriptObject * _kwds )
    {
        Node::_setEventListener( _kwds );

        // No flag is passed; raiseVideoEnd_ looks the handler up itself and skips the call when
        // there is none.
        this->registerEvent( EVENT_VIDEO_END, "onVideoEnd", _kwds, nullptr );
    }

    void Video::raiseVideoEnd_( std::uint32_t _playId )
    {
        ScriptObject * callable = this->getEvent( EVENT_VIDEO_END );
        ScriptBindingInterface * binding = ScriptBinding::get();

        if( callable == nullptr || binding == nullptr )
        {
            return;
        }

        EventCall call;
        call.initialize( m_serviceProvider, EVENT_VIDEO_END, callable );
        // Both stop and end pass false as the third argument.
        call.call( "(OiO)", this->getEmbed(), static_cast<int>(_playId), binding->getBool( false ) );
    }

    void Video::_setTiming( float _timing )
    {
        // Seeking needs a decoder; without one the request is only logged.
        if( this->isCompile() == false || m_decoder == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Video::_setTiming %s not compile"
                , m_name.c_str()
                );

            return;
        }

        const VideoCodecDataInfo * dataInfo = this->dataInfo_();

        // The iterator restarts at the full count before the passes behind the start are taken
        // off.
        m_playIterator = m_playCount;

        float frameRate = m_resourceVideo->getFrameRate();
        // The frame period comes from the resource's frame rate when it is positive (25 fps gives
        // 40 ms), or otherwise from the codec's frame timing.
        float frameTime = frameRate > 0.f ? 1000.f / frameRate : dataInfo->frameTiming;

        float timing = _timing;

        // A target of at least one frame period seeks one period early: 1000 with 40 ms frames
        // becomes 960, while anything shorter is used as it is.
        if( timing >= frameTime )
        {
            timing -= frameTime;
        }

        m_seekSpentPlayCount = false;

        // Passes of the whole video already behind the start; a video of no length has none.
        // They are counted off the iterator, modulo 2^32 as it wraps, whatever the count and
        // the loop: the end of stream reads them back to seek to the right place.
        if( dataInfo->duration > 0.f )
        {
            // Passes are rounded to the nearest whole one: a start interval of 2400 over a
            // duration of 1000 gives 2, and 2500 gives 3.
            float passes = std::floor( m_startInterval / dataInfo->duration + 0.5f );

            if( passes > 0.f )
            {
                // Past all counting, not counted at all.
                if( std::isfinite( passes ) == true )
                {
                    // With a count of 5 and 2 passes, the iterator goes from 5 to 3.
                    m_playIterator -= static_cast<std::uint32_t>(std::fmod( static_cast<double>(passes), 4294967296.0 ));
                }

                // Set when the passes use up the whole count; a count of 0 never sets it.
                m_seekSpentPlayCount = m_playCount != 0 && passes >= static_cast<float>(m_playCount);
            }
        }

        m_timing = 0.f;
        m_invalidVideoTexture = true;
        m_needUpdateFirstFrame = true;

        // A failed seek is only logged; the flags above are already reset, so the first frame is
        // read again from wherever the decoder is.
        if( m_decoder->seek( timing ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Video::_setTiming %s:%s invalid seek to %f"
                , m_name.c_str()
                , m_resourceVideo->getName().c_str()
                , timing
                );
        }
    }

    float Video::_getTiming() const
    {
        if( m_decoder == nullptr )
        {
            return 0.f;
        }

        // Reports the decoder's own position, or 0 without a decoder.
        return m_decoder->getTiming();
    }

    void Video::_setFirstFrame()
    {
        // Goes through the public setTiming rather than calling _setTiming directly.
        this->setTiming( 0.f );
    }

    void Video::_setLastFrame()
    {
        if( m_decoder == nullptr )
        {
            // Without a decoder, _setTiming only logs.
            this->_setTiming( 0.f );

            return;
        }

        // Seeks to the full duration, which _setTiming moves back by one frame period.
        this->_setTiming( this->dataInfo_()->duration );
    }

    bool Video::_play( float _time )
    {
        (void)_time;

        if( this->isActivate() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Video::_play: '%s' play not activate"
                , m_name.c_str()
                );

            return false;
        }

        // A new play restores the full count and drops any time left over.
        m_playIterator = m_playCount;
        m_seekSpentPlayCount = false;
        m_timing = 0.f;

        return true;
    }

    bool Video::_restart( float _time, std::uint32_t _playId )
    {
        (void)_time;
        (void)_playId;

        if( this->isActivate() == false )
        {
            return false;
        }

        // A restart restores the count but keeps m_timing.
        m_playIterator = m_playCount;
        m_seekSpentPlayCount = false;

        return true;
    }

    void Video::_stop( std::uint32_t _playId )
    {
        // A stop cancels any pending texture fill; an end leaves it pending.
        m_needUpdate = false;

        this->raiseVideoEnd_( _playId );
    }

    void Video::_end( std::uint32_t _playId )
    {
        this->raiseVideoEnd_( _playId );
    }

    bool Video::_interrupt( std::uint32_t _playId )
    {
        (void)_playId;

        // Interrupts are refused.
        return false;
    }
}
