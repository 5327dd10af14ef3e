/*
 * Drives a movie's playback over time. _update turns elapsed time into whole frames, and the
 * forward or backward stepper passes each frame range to updateForward_ or updateBackward_, which
 * show, hide, pose and start or stop the node of every layer whose in and out frames the range
 * crosses. updateStartFrame_ and updateTiming_ rebuild layer state at a single frame after a play
 * start, loop wrap or seek, and stopAnimation_ with raiseMovieEnd_ close a play. The position is
 * m_currentFrame plus the leftover m_frameTime. The steppers save the resource pointer first and,
 * after calls that can reach outside code, stop once isGone_ reports a change.
 */
#include "Nodes/Movie/Movie.h"

#include "Nodes/Mesh2D/Mesh2D.h"
#include "Nodes/MovieNodeExtra/MovieNodeExtra.h"

#include "Resources/ResourceMovie/ResourceMovie.h"

#include "Scene/Node/DepthGuard.h"
#include "Scene/Soundable/Soundable.h"

#include "Interface/Script/ScriptBindingInterface.h"

#include "Kernel/Eventable/EventCall.h"
#include "Kernel/Eventable/EventId.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/Scriptable/ScriptBinding.h"

#include <cmath>

namespace Tavik
{
    namespace
    {
        // The last frame of a play that ends at _time (milliseconds), from frame 0.
        std::uint32_t s_lastFrameOf( float _time, float _frameDuration )
        {
            const std::uint32_t frames = Helper::movieTimeToFrame( _time, _frameDuration );

            // Clamped so a time shorter than one frame gives frame 0 instead of wrapping the
            // unsigned value; a helper result of 25 frames gives last frame 24.
            return frames > 0 ? frames - 1 : 0;
        }
    }

    // True once the movie was recompiled with another resource or uncompiled, which layer
    // callbacks, event handlers or end() can cause mid-update; callers compare against the pointer
    // they saved before those calls.
    bool Movie::isGone_( const ResourceMovie * _resourceMovie ) const
    {
        return m_resourceMovie != _resourceMovie || m_compiled == false;
    }

    // Visits each layer of the saved resource that has a node, skipping MOVIE_LAYER_SUB_MOVIE
    // layers unless _subMovies is set, and stops as soon as isGone_ reports a change made by an
    // earlier callback.
    template<class F>
    void Movie::foreachLayerNode_( bool _subMovies, F _f )
    {
        const ResourceMovie * resource = m_resourceMovie;

        for( const MovieLayer & layer : resource->getLayers() )
        {
            if( this->isGone_( resource ) == true )
            {
                return;
            }

            if( _subMovies == false && layer.hasState( MOVIE_LAYER_SUB_MOVIE ) == true )
            {
                continue;
            }

            // A copy: a callback may rebuild the table.
            const MovieNodeEntry entry = this->getLayerEntry_( layer.index );

            if( entry.node == nullptr )
            {
                continue;
            }

            _f( layer, entry );
        }
    }

    // An explicit interval end, offset by the interval start, comes first, then the loop segment
    // end, then the frame count; the result is where updatePlayForward_ ends a pass.
    std::uint32_t Movie::getLastFrame_() const
    {
        const float frameDuration = m_resourceMovie->getFrameDuration();

        if( m_intervalEnd > 0.f )
        {
            return s_lastFrameOf( m_intervalEnd + m_startInterval, frameDuration );
        }

        const mt::vec2f & loopSegment = m_resourceMovie->getLoopSegment();

        // The loop segment bounds every play, looping or not.
        if( loopSegment.y > 0.f )
        {
            return s_lastFrameOf( loopSegment.y, frameDuration );
        }

        return m_resourceMovie->getFrameCount();
    }

    void Movie::_update( float _current, float _timing )
    {
        if( m_play == false || m_resourceMovie == nullptr || m_compiled == false )
        {
            return;
        }

        float elapsed = _timing;

        // The play began inside this frame: only its part of the frame counts.
        if( m_playTime > _current )
        {
            // With _current 100, _timing 16 and m_playTime 110, only 6 ms advance the clock.
            elapsed -= m_playTime - _current;
        }

        const float advance = elapsed * m_speedFactor;

        // A step of no number, or without end, would stop the clock for good.
        if( std::isfinite( advance ) == false )
        {
            return;
        }

        m_frameTime += advance;

        // m_frameTime grows in both directions; each stepper reads it as time spent toward its
        // next frame.
        if( m_reverse == false )
        {
            this->updatePlayForward_( _current );
        }
        else
        {
            this->updatePlayBackward_();
        }
    }

    // Turns m_frameTime into whole frames up to the pass's last frame; on reaching it, finishes
    // the pass, then either ends the play or jumps back to the loop start and keeps consuming
    // leftover time, so one update can wrap more than once.
    void Movie::updatePlayForward_( float _current )
    {
        const ResourceMovie * resource = m_resourceMovie;
        const float frameDuration = resource->getFrameDuration();

        std::uint32_t lastFrame = this->getLastFrame_();
        std::uint32_t begin = m_currentFrame;

        // Already at or past the end: the layers get the single current frame, then the play ends.
        if( m_currentFrame >= lastFrame )
        {
            this->updateForward_( _current, begin, begin );

            if( this->isGone_( resource ) == false )
            {
                this->end();
            }

            return;
        }

        for( ;; )
        {
            bool playEnd = false;

            // Example: frameDuration 40, m_currentFrame 8, lastFrame 10, m_frameTime 100: two
            // steps reach frame 10 with 20 ms left and end the pass.
            while( m_frameTime >= frameDuration )
            {
                m_frameTime -= frameDuration;
                ++m_currentFrame;

                if( m_currentFrame >= lastFrame )
                {
                    playEnd = true;

                    break;
                }
            }

            if( playEnd == false )
            {
                // Still inside the pass: layers advance from where this update began to the new
                // frame, and the leftover m_frameTime is kept for interpolation.
                this->updateForward_( _current, begin, m_currentFrame );

                return;
            }

            // The range is closed at lastFrame; time still left carries into the next loop through
            // the setTiming call below.
            this->updateForward_( _current, begin, lastFrame );

            if( this->isGone_( resource ) == true || m_play == false )
            {
                return;
            }

            bool repeat = true;

            // A play count of 0 wraps below zero and so repeats without end.
            if( m_loop == false )
            {
                --m_playIterator;

                repeat = m_playIterator > 0;
            }

            // An interrupt ends the play at this pass's end even when repeats remain.
            if( repeat == false || m_interrupt == true )
            {
                m_currentFrame = lastFrame;

                this->end();

                return;
            }

            // Back to the loop's start, with what is left of the frame.
            this->setTiming( m_frameTime + resource->getLoopSegment().x );

            if( this->isGone_( resource ) == true || m_play == false )
            {
                return;
            }

            begin = m_currentFrame;

            // Layers are set to the loop's start frame, and begin moves there, before the next
            // pass.
            this->updateStartFrame_();

            if( this->isGone_( resource ) == true || m_play == false )
            {
                return;
            }

            lastFrame = this->getLastFrame_();
        }
    }

    // Steps back one frame per frameDuration of m_frameTime; on reaching frame 0 it closes the
    // pass, counts a play, and either ends or jumps to the movie's end and keeps consuming time.
    void Movie::updatePlayBackward_()
    {
        const ResourceMovie * resource = m_resourceMovie;
        const float frameDuration = resource->getFrameDuration();

        // A backward update starting at frame 0 ends the play at once, with no layer update.
        if( m_currentFrame == 0 )
        {
            this->end();

            return;
        }

        std::uint32_t begin = m_currentFrame;
        bool passed = false;

        while( m_frameTime >= frameDuration )
        {
            m_frameTime -= frameDuration;
            --m_currentFrame;
            passed = true;

            if( m_currentFrame != 0 )
            {
                continue;
            }

            this->updateBackward_( begin, 0 );

            if( this->isGone_( resource ) == true || m_play == false )
            {
                return;
            }

            if( m_loop == false )
            {
                --m_playIterator;

                if( m_playIterator == 0 )
                {
                    m_currentFrame = 0;

                    this->end();

                    return;
                }
            }

            this->setTiming( resource->getDuration() );

            if( this->isGone_( resource ) == true || m_play == false )
            {
                return;
            }

            // A movie of no frames has nowhere to go back to.
            if( m_currentFrame == 0 )
            {
                this->end();

                return;
            }

            begin = m_currentFrame;
        }

        // Layers change only if at least one frame was crossed; backward playback never
        // interpolates between frames.
        if( passed == true )
        {
            this->updateBackward_( begin, m_currentFrame );
        }
    }

    // Poses a layer node for a frame counted from the layer's in frame. Returns false when there
    // is no frame pack or no frame data, and true for an immutable layer without _force even
    // though only a mesh shape may have been written.
    bool Movie::updateFrameNode_( const MovieLayer & _layer, Node * _node, std::uint32_t _frame, bool _interpolate, bool _force )
    {
        const MovieFramePackInterfacePtr & framePack = m_resourceMovie->getFramePack();

        if( framePack == nullptr )
        {
            return false;
        }

        if( _layer.hasState( MOVIE_LAYER_MESH ) == true )
        {
            const MovieFrameShape * shape = nullptr;

            if( framePack->getLayerShape( _layer.index, _frame, shape ) == true )
            {
                static_cast<Mesh2D *>(_node)->setFrameShape( shape );
            }
        }

        MovieLayerFrame frame;

        // Immutable layers are written only on forced calls, made when a layer is entered or the
        // position is rebuilt.
        if( _layer.immutable == true )
        {
            if( _force == false )
            {
                return true;
            }

            if( framePack->getLayerFrame( _layer.index, _frame, frame ) == false )
            {
                return false;
            }
        }
        else if( _interpolate == true )
        {
            // t is the fraction of the way to the next frame, 0 at the frame's start; callers ask
            // for interpolation only when a next frame exists within the layer.
            const float t = m_frameTime / m_resourceMovie->getFrameDuration();

            if( framePack->getLayerFrameInterpolate( _layer.index, _frame, t, frame ) == false )
            {
                return false;
            }
        }
        else if( framePack->getLayerFrame( _layer.index, _frame, frame ) == false )
        {
            return false;
        }

        _node->setTransformation( frame.position, frame.anchorPoint, mt::vec3f( 0.f, 0.f, 0.f ), frame.scale, frame.rotation );

        if( _layer.hasState( MOVIE_LAYER_MOVIE ) == true )
        {
            _node->setLocalAlpha( frame.opacity );
        }
        else
        {
            _node->setPersonalAlpha( frame.opacity );
        }

        if( _layer.hasState( MOVIE_LAYER_AUDIO ) == true )
        {
            // The cast is checked, so an audio layer whose node is not Soundable just skips the
            // volume.
            Soundable * soundable = dynamic_cast<Soundable *>(_node);

            if( soundable != nullptr )
            {
                soundable->setVolume( frame.volume );
            }
        }

        return true;
    }

    // If the pack has no remap value at _frame, the animatable keeps its current timing.
    void Movie::updateTimeRemap_( const MovieLayer & _layer, Animatable * _animatable, std::uint32_t _frame )
    {
        float timing = 0.f;

        if( m_resourceMovie->getFramePack()->getLayerTimeRemap( _layer.index, _frame, timing ) == false )
        {
            return;
        }

        _animatable->setTiming( timing );
    }

    void Movie::updateForward_( float _time, std::uint32_t _begin, std::uint32_t _end )
    {
        // Each frame goes to the event layers once per pass, however often a range holds it.
        std::uint32_t eventBegin = _begin;

        // A range with _begin above _end, as _play passes in reverse, skips this bookkeeping and
        // goes to the event layers whole.
        if( _begin <= _end )
        {
            // m_eventFrame is the first frame not yet sent. With m_eventFrame 5 and range 3..7,
            // events get 5..7 and m_eventFrame becomes 8; a later range 3..4 gives eventBegin 5,
            // above 4, so event layers are skipped.
            eventBegin = _begin > m_eventFrame ? _begin : m_eventFrame;

            m_eventFrame = _end + 1 > m_eventFrame ? _end + 1 : m_eventFrame;
        }

        this->foreachLayerNode_( false, [this, _time, _begin, _end, eventBegin]( const MovieLayer & _layer, const MovieNodeEntry & _entry )
        {
            // Node layers are handled whatever their event state; layers that are neither node nor
            // event are ignored.
            if( _layer.hasState( MOVIE_LAYER_NODE ) == true )
            {
                this->updateLayerForward_( _begin, _end, _layer, _entry );

                return;
            }

            if( _layer.hasState( MOVIE_LAYER_EVENT ) == false || (_begin <= _end && eventBegin > _end) )
            {
                return;
            }

            static_cast<MovieNodeExtra *>(_entry.node)->movieForwardUpdate( _time, eventBegin, _end, _layer );
        } );
    }

    // Sorts a layer by how its [inFrame, outFrame] span meets [_begin, _end]: entered and still
    // alive after it, left within it, or alive across it.
    void Movie::updateLayerForward_( std::uint32_t _begin, std::uint32_t _end, const MovieLayer & _layer, const MovieNodeEntry & _entry )
    {
        const float frameDuration = m_resourceMovie->getFrameDuration();

        if( _entry.outFrame < _begin || _entry.inFrame > _end )
        {
            return;
        }

        Node * node = _entry.node;
        Animatable * animatable = _layer.hasState( MOVIE_LAYER_ANIMATABLE ) == true ? _entry.animatable : nullptr;

        // Entered within the range and still alive: posed, shown, and its animation restarted at
        // that frame's time. Example: inFrame 5 and range 3..8 give frame 3.
        if( _entry.inFrame > _begin && _entry.outFrame > _end )
        {
            const std::uint32_t frame = _end - _entry.inFrame;

            // Interpolation needs a next frame inside the layer, hence _end + 1 < outFrame.
            this->updateFrameNode_( _layer, node, frame, _end + 1 < _entry.outFrame, true );

            node->localHide( false );

            if( animatable == nullptr )
            {
                return;
            }

            if( _layer.timeRemap == true )
            {
                this->updateTimeRemap_( _layer, animatable, frame );

                return;
            }

            if( animatable->isPlay() == true )
            {
                animatable->stop();
            }

            // The layer's animation runs on the movie's clock, not the player's.
            animatable->setTiming( static_cast<float>(frame) * frameDuration );
            animatable->play( this->getTiming() );

            return;
        }

        if( _entry.outFrame <= _end )
        {
            // A layer that both starts and ends inside the range is never seen.
            if( _entry.inFrame > _begin || _entry.outFrame <= _begin )
            {
                // Example: inFrame 2, outFrame 6 and range 4..8 reach the hide below; inFrame 5
                // with outFrame 7, or outFrame 4, do not.
                return;
            }

            node->localHide( true );

            if( animatable == nullptr )
            {
                return;
            }

            if( _layer.timeRemap == true )
            {
                this->updateTimeRemap_( _layer, animatable, _entry.outFrame - _entry.inFrame );

                return;
            }

            // Sound-id layers keep their animation running past the layer's end; others stop and
            // park at the layer's last time.
            if( animatable->isPlay() == true && _layer.hasState( MOVIE_LAYER_SOUND_ID ) == false )
            {
                animatable->stop();
                animatable->setTiming( static_cast<float>(_entry.outFrame - _entry.inFrame) * frameDuration );
            }

            return;
        }

        // Alive across the whole range: only repositioned, with no show or animation change.
        const std::uint32_t frame = _end - _entry.inFrame;

        this->updateFrameNode_( _layer, node, frame, _end + 1 < _entry.outFrame, false );

        if( animatable != nullptr && _layer.timeRemap == true )
        {
            this->updateTimeRemap_( _layer, animatable, frame );
        }
    }

    // _begin is the higher frame the backward pass started from and _end the lower one it reached;
    // layers are sorted as in updateLayerForward_, mirrored.
    void Movie::updateBackward_( std::uint32_t _begin, std::uint32_t _end )
    {
        const float frameDuration = m_resourceMovie->getFrameDuration();

        this->foreachLayerNode_( false, [this, _begin, _end, frameDuration]( const MovieLayer & _layer, const MovieNodeEntry & _entry )
        {
            if( _entry.outFrame < _end || _entry.inFrame > _begin )
            {
                return;
            }

            Node * node = _entry.node;
            Animatable * animatable = _layer.hasState( MOVIE_LAYER_ANIMATABLE ) == true ? _entry.animatable : nullptr;

            // Entering the layer from behind.
            if( _entry.outFrame <= _begin && _entry.inFrame < _end )
            {
                // Example: inFrame 2, outFrame 6, stepping from 7 down to 4: the layer is shown at
                // its frame 2.
                this->updateFrameNode_( _layer, node, _end - _entry.inFrame, false, true );

                node->localHide( false );

                if( animatable != nullptr )
                {
                    if( animatable->isPlay() == true )
                    {
                        animatable->stop();
                    }

                    animatable->setTiming( static_cast<float>(_end - _entry.inFrame) * frameDuration );
                    // Unlike the forward path, the animation starts at m_playTime rather than the
                    // movie's current timing.
                    animatable->play( m_playTime );
                }

                return;
            }

            // Leaving it before its start.
            if( _entry.inFrame >= _end && _entry.outFrame >= _begin && _entry.inFrame < _begin )
            {
                node->localHide( true );

                if( animatable != nullptr && animatable->isPlay() == true )
                {
                    animatable->stop();
                    animatable->setTiming( static_cast<float>(_entry.outFrame - _entry.inFrame) * frameDuration );
                }

                return;
            }

            if( _entry.outFrame > _begin && _entry.inFrame < _end )
            {
                // Alive across the range: repositioned only, never forced.
                this->updateFrameNode_( _layer, node, _end - _entry.inFrame, false, false );
            }
        } );
    }

    // Sets each layer covering the current frame to that frame, used when a forward play starts
    // and after a loop wrap. Layers not covering it are left untouched; hiding those is done by
    // updateTiming_.
    void Movie::updateStartFrame_()
    {
        const float frameDuration = m_resourceMovie->getFrameDuration();
        const std::uint32_t current = m_currentFrame;

        this->foreachLayerNode_( false, [this, frameDuration, current]( const MovieLayer & _layer, const MovieNodeEntry & _entry )
        {
            if( _entry.inFrame > current || _entry.outFrame < current )
            {
                return;
            }

            Node * node = _entry.node;
            Animatable * animatable = _layer.hasState( MOVIE_LAYER_ANIMATABLE ) == true ? _entry.animatable : nullptr;

            // A layer whose out frame is the current frame counts as ended: hidden, and its
            // animation parked at its last time.
            if( _entry.outFrame == current )
            {
                node->localHide( true );

                if( animatable == nullptr )
                {
                    return;
                }

                if( _layer.timeRemap == true )
                {
                    this->updateTimeRemap_( _layer, animatable, _entry.outFrame - _entry.inFrame );
                }
                else if( animatable->isPlay() == true )
                {
                    animatable->stop();
                    animatable->setTiming( static_cast<float>(_entry.outFrame - _entry.inFrame) * frameDuration );
                }

                return;
            }

            const std::uint32_t frame = current - _entry.inFrame;

            this->updateFrameNode_( _layer, node, frame, current + 1 < _entry.outFrame, true );

            node->localHide( false );

            if( animatable == nullptr )
            {
                return;
            }

            if( _layer.timeRemap == true )
            {
                this->updateTimeRemap_( _layer, animatable, frame );

                return;
            }

            // A looping animation goes on; any other starts again at the layer's frame.
            if( animatable->isPlay() == true && animatable->getLoop() == false )
            {
                animatable->stop();
            }

            // The timing is set in both cases, so a looping animation still playing jumps to the
            // layer's frame without a restart.
            animatable->setTiming( static_cast<float>(frame) * frameDuration );

            if( animatable->isPlay() == false )
            {
                animatable->play( this->getTiming() );
            }
        } );
    }

    // Rebuilds every layer, sub-movie layers included, for a seek: layers outside [inFrame,
    // outFrame) are hidden, others posed and their animation timing moved with m_frameTime added,
    // without starting or stopping anything.
    void Movie::updateTiming_()
    {
        const float frameDuration = m_resourceMovie->getFrameDuration();
        const std::uint32_t current = m_currentFrame;

        this->foreachLayerNode_( true, [this, frameDuration, current]( const MovieLayer & _layer, const MovieNodeEntry & _entry )
        {
            Node * node = _entry.node;

            if( _entry.inFrame > current || _entry.outFrame <= current )
            {
                node->localHide( true );

                return;
            }

            const std::uint32_t frame = current - _entry.inFrame;

            this->updateFrameNode_( _layer, node, frame, current + 1 < _entry.outFrame, true );

            // hideOnEnd layers are hidden on their final frame, outFrame - 1.
            node->localHide( _layer.hideOnEnd == true && _entry.outFrame == current + 1 );

            Animatable * animatable = _layer.hasState( MOVIE_LAYER_ANIMATABLE ) == true ? _entry.animatable : nullptr;

            if( animatable == nullptr )
            {
                return;
            }

            if( _layer.timeRemap == true )
            {
                this->updateTimeRemap_( _layer, animatable, frame );
            }
            else
            {
                animatable->setTiming( static_cast<float>(frame) * frameDuration + m_frameTime );
            }
        } );
    }

    // Used on both stop and end: hides hideOnEnd layers, sub-movie layers included, and stops
    // playing animations except time-remapped ones, whose timing the movie sets itself.
    void Movie::stopAnimation_()
    {
        if( m_compiled == false || m_resourceMovie == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Movie::stopAnimation_ %s is not compile"
                , m_name.c_str()
                );

            return;
        }

        this->foreachLayerNode_( true, []( const MovieLayer & _layer, const MovieNodeEntry & _entry )
        {
            if( _layer.hideOnEnd == true )
            {
                _entry.node->localHide( true );
            }

            Animatable * animatable = _layer.hasState( MOVIE_LAYER_ANIMATABLE ) == true ? _entry.animatable : nullptr;

            if( animatable != nullptr && _layer.timeRemap == false && animatable->isPlay() == true )
            {
                animatable->stop();
            }
        } );
    }

    // Sends EVENT_MOVIE_END with the embed object, the play id and whether the play ran to its
    // end; nothing is sent without a handler or a script binding.
    void Movie::raiseMovieEnd_( std::uint32_t _playId, bool _isEnd )
    {
        ScriptObject * callable = this->getEvent( EVENT_MOVIE_END );
        ScriptBindingInterface * binding = ScriptBinding::get();

        if( callable == nullptr || binding == nullptr )
        {
            return;
        }

        EventCall call;
        call.initialize( m_serviceProvider, EVENT_MOVIE_END, callable );
        call.call( "(OiO)", this->getEmbed(), static_cast<int>(_playId), binding->getBool( _isEnd ) );
    }

    bool Movie::_play( float _time )
    {
        if( m_active == false )
        {
            return false;
        }

        DepthGuard depth( m_depth );

        const ResourceMovie * resource = m_resourceMovie;

        // Event layers get frames again from the current frame on this play.
        m_eventFrame = m_currentFrame;

        if( m_reverse == true )
        {
            this->updateForward_( _time, resource->getFrameCount(), m_currentFrame );
        }
        else
        {
            this->updateStartFrame_();
        }

        if( this->isGone_( resource ) == true )
        {
            return false;
        }

        // The repeat count is reset only after the layer update succeeds; the steppers decrement
        // it at each pass end.
        m_playIterator = m_playCount;

        return true;
    }

    // A restart is handled as a fresh play; the play id is not used.
    bool Movie::_restart( float _time, std::uint32_t _playId )
    {
        (void)_playId;

        return this->_play( _time );
    }

    void Movie::_stop( std::uint32_t _playId )
    {
        DepthGuard depth( m_depth );

        this->stopAnimation_();

        this->raiseMovieEnd_( _playId, false );
    }

    void Movie::_end( std::uint32_t _playId )
    {
        DepthGuard depth( m_depth );

        this->stopAnimation_();

        this->raiseMovieEnd_( _playId, true );
    }

    bool Movie::_interrupt( std::uint32_t _playId )
    {
        (void)_playId;

        return false;
    }

    void Movie::_setTiming( float _timing )
    {
        if( m_compiled == false || m_resourceMovie == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Movie.setTiming: '%s' not activate"
                , m_name.c_str()
                );

            return;
        }

        // No number, or a time before all time, is the start.
        const float timing = std::isnan( _timing ) == true || (std::isinf( _timing ) == true && _timing < 0.f) ? 0.f : _timing;

        const float frameDuration = m_resourceMovie->getFrameDuration();
        const std::uint32_t frameCount = m_resourceMovie->getFrameCount();

        m_currentFrame = Helper::movieTimeToFrame( timing, frameDuration );

        // Beyond the frame count the position is clamped with no leftover; otherwise the remainder
        // becomes m_frameTime. If the helper gives frame 3 for 130 ms at 40 ms a frame,
        // m_frameTime is 10.
        if( m_currentFrame > frameCount )
        {
            m_currentFrame = frameCount;
            m_frameTime = 0.f;
        }
        else
        {
            m_frameTime = timing - static_cast<float>(m_currentFrame) * frameDuration;
        }

        // A seek resets the event frame, so event layers get frames again from the new position.
        m_eventFrame = m_currentFrame;

        // An inactive movie only stores the new position; no layer is touched.
        if( m_active == true )
        {
            DepthGuard depth( m_depth );

            this->updateTiming_();
        }
    }

    float Movie::_getTiming() const
    {
        if( m_compiled == false || m_resourceMovie == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Movie.getTiming: '%s' not compile"
                , m_name.c_str()
                );

            return 0.f;
        }

        // Inverse of _setTiming: frame 3 plus 10 ms at 40 ms a frame gives 130.
        return m_resourceMovie->getFrameDuration() * static_cast<float>(m_currentFrame) + m_frameTime;
    }

    void Movie::_setFirstFrame()
    {
        if( m_active == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Movie %s invalid setFirstFrame: not activate"
                , m_name.c_str()
                );

            return;
        }

        // Restores the full repeat count, which a plain seek does not.
        m_playIterator = m_playCount;

        this->setTiming( 0.f );
    }

    void Movie::_setLastFrame()
    {
        if( m_active == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Movie %s invalid setLastFrame: not activate"
                , m_name.c_str()
                );

            return;
        }

        // Seeks to the start of the final frame, one frame duration before the movie's end.
        this->setTiming( m_resourceMovie->getDuration() - m_resourceMovie->getFrameDuration() );
    }

    // Forwards the factor to every animatable layer node, sub-movie layers included; the movie's
    // own frame advance uses m_speedFactor in _update.
    void Movie::_setSpeedFactor( float _factor )
    {
        if( m_compiled == false || m_resourceMovie == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Warning: Movie::_setSpeedFactor not compile '%s'"
                , m_name.c_str()
                );

            return;
        }

        for( const MovieLayer & layer : m_resourceMovie->getLayers() )
        {
            Animatable * animatable = this->getLayerEntry_( layer.index ).animatable;

            if( layer.hasState( MOVIE_LAYER_ANIMATABLE ) == true && animatable != nullptr )
            {
                animatable->setSpeedFactor( _factor );
            }
        }
    }

    // Forwards the direction to every animatable layer node; like _setSpeedFactor it does nothing
    // before compilation, but without logging.
    void Movie::_setReverse( bool _value )
    {
        if( m_compiled == false || m_resourceMovie == nullptr )
        {
            return;
        }

        for( const MovieLayer & layer : m_resourceMovie->getLayers() )
        {
            Animatable * animatable = this->getLayerEntry_( layer.index ).animatable;

            if( layer.hasState( MOVIE_LAYER_ANIMATABLE ) == true && animatable != nullptr )
            {
                animatable->setReverse( _value );
            }
        }
    }
}
