/*
 * Plays the frames of an animation resource on a sprite node by swapping the sprite's image as the
 * frame changes. Time from the update loop gathers in m_frameTiming, and _update spends it frame
 * by frame against each frame's delay, raising the frame events and handing each run-through back
 * to Animatable as a repeat or an end. _setTiming and _getTiming convert between a time within the
 * whole sequence and the pair of current frame and time spent in it, and the repeat path relies on
 * that conversion to wrap. Frame work needs the node compiled; frameCount_ reads 0 otherwise,
 * which the frame paths check first.
 */
#include "Nodes/Animation/Animation.h"

#include "Resources/ResourceAnimation/ResourceAnimation.h"
#include "Resources/ResourceImage/ResourceImage.h"

#include "Kernel/Eventable/EventId.h"
#include "Kernel/Eventable/EventRaise.h"
#include "Kernel/Log/Logger.h"

#include <cmath>

namespace Tavik
{
    // Starts at frame 0 with no time spent and no script listeners; only _setEventListener turns
    // the flags on.
    Animation::Animation()
        : m_frameTiming( 0.f )
        , m_currentFrame( 0 )
        , m_onFrameEndEvent( false )
        , m_onFrameTickEvent( false )
        , m_onAnimationEndEvent( false )
    {
    }

    Animation::~Animation()
    {
    }

    void Animation::setAnimationResource( ResourceAnimation * _resourceAnimation )
    {
        // When the holder's set answers false, nothing is recompiled or restarted.
        if( m_resourceAnimation.set( _resourceAnimation ) == false )
        {
            return;
        }

        this->recompile();

        // The new sequence may be shorter: an active node starts it again, as activation does.
        if( m_active == true && m_compiled == true )
        {
            Animatable::setTiming( 0.f );
        }
    }

    std::uint32_t Animation::frameCount_() const
    {
        // Both the node's compile flag and the holder's reference are needed, so either one
        // missing reads as an empty sequence.
        if( m_compiled == false || m_resourceAnimation.isReferenced() == false )
        {
            return 0;
        }

        return m_resourceAnimation.get()->getSequenceCount();
    }

    std::uint32_t Animation::getFrameCount() const
    {
        if( m_compiled == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Animation.getFrameCount: '%s' not compiled resource"
                , m_name.c_str()
                );

            return 0;
        }

        return this->frameCount_();
    }

    float Animation::getFrameDelay( std::uint32_t _frame ) const
    {
        if( m_compiled == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Animation.getFrameDelay: '%s' not compiled resource"
                , m_name.c_str()
                );

            return 0.f;
        }

        std::uint32_t count = this->frameCount_();

        // Frames run from 0 to count - 1; with no frames every index fails here.
        if( _frame >= count )
        {
            LOGGER_ERROR( m_serviceProvider )("Animation.getFrameDelay: '%s' _frame(%d) >= sequenceCount(%d)"
                , m_name.c_str()
                , _frame
                , count
                );

            return 0.f;
        }

        return m_resourceAnimation.get()->getSequenceDelay( _frame );
    }

    void Animation::setCurrentFrame( std::uint32_t _frame )
    {
        if( m_compiled == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Animation.setCurrentFrame: '%s' not activate"
                , m_name.c_str()
                );

            return;
        }

        std::uint32_t count = this->frameCount_();

        if( _frame >= count )
        {
            LOGGER_ERROR( m_serviceProvider )("Animation.setCurrentFrame: '%s' _frame(%d) >= sequenceCount(%d)"
                , m_name.c_str()
                , _frame
                , count
                );

            return;
        }

        // Time in the frame restarts at 0, so the newly shown frame gets its full delay before
        // _update moves on.
        m_frameTiming = 0.f;
        m_currentFrame = _frame;

        this->updateCurrentFrame_();
    }

    void Animation::updateCurrentFrame_()
    {
        // A frame at or past the end, which includes any frame of an empty or uncompiled sequence,
        // leaves the image as it is.
        if( m_currentFrame >= this->frameCount_() )
        {
            return;
        }

        // Only the sprite part is released and compiled around the swap, leaving the node's own
        // compile state untouched; with no image yet there is nothing to release.
        if( m_resourceImage != nullptr )
        {
            Sprite::_release();
        }

        m_resourceImage = m_resourceAnimation.get()->getSequenceResource( m_currentFrame );

        // A frame whose image fails to compile is logged and stays current; _update goes on from
        // it.
        if( Sprite::_compile() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Animation::updateCurrentFrame_ '%s' invalid compile %d frame"
                , m_name.c_str()
                , m_currentFrame
                );
        }
    }

    bool Animation::_activate()
    {
        // Timing 0 puts the node at frame 0 with no time spent before the sprite part activates.
        Animatable::setTiming( 0.f );

        return Sprite::_activate();
    }

    void Animation::_deactivate()
    {
        Animatable::stop();

        Sprite::_deactivate();
    }

    void Animation::_update( float _current, float _timing )
    {
        if( m_play == false )
        {
            return;
        }

        // Only the part of the interval after the play began counts, and none of an interval
        // that ends before it.
        float elapsed = _timing;

        // Example: an interval of 16 starting at 100, with the play begun at 110, counts 16 - 10 =
        // 6; had the play begun at 120 it would count -4, clamped to 0.
        if( m_playTime > _current )
        {
            elapsed = _timing - (m_playTime - _current);

            if( elapsed < 0.f )
            {
                elapsed = 0.f;
            }
        }

        float advance = m_speedFactor * elapsed / m_stretch;

        // A stretch of 0 or a non-finite speed gives an infinite or NaN advance, which could not
        // be spent frame by frame; it counts as no time instead.
        if( std::isfinite( advance ) == false )
        {
            advance = 0.f;
        }

        m_frameTiming += advance;

        // Time still gathers while there is no frame to spend it on.
        if( m_currentFrame >= this->frameCount_() )
        {
            return;
        }

        // Delays that add up to nothing cannot be measured out: such a sequence passes its
        // frames at most once an update.
        const bool timeless = m_resourceAnimation.get()->getDuration() <= 0.f;

        // shownFrame names the frame whose image is on the sprite, so the image is swapped once
        // after the loop however many frames pass, apart from the seeks a repeat makes.
        std::uint32_t shownFrame = m_currentFrame;

        // Example with delays 100 and 100 and 250 gathered at frame 0: 150 left at frame 1, 50
        // left at frame 2, the run-through; a repeat seeks to 50, back at frame 0, and the next
        // pass stops since 50 < 100.
        for( ;; )
        {
            std::uint32_t count = this->frameCount_();

            if( m_currentFrame >= count )
            {
                break;
            }

            float delay = m_resourceAnimation.get()->getSequenceDelay( m_currentFrame );

            if( m_frameTiming < delay )
            {
                break;
            }

            m_frameTiming -= delay;

            // Copied so the events name the frame that ended even if a handler moves
            // m_currentFrame.
            std::uint32_t frame = m_currentFrame;

            if( m_onFrameEndEvent == true )
            {
                Helper::raiseEvent( m_serviceProvider, this, this, EVENT_FRAME_END, "(OI)", frame );
            }

            if( m_onFrameTickEvent == true )
            {
                Helper::raiseEvent( m_serviceProvider, this, this, EVENT_FRAME_TICK, "(OII)", frame, count );
            }

            // A handler may have stopped the play, or released or replaced the sequence.
            count = this->frameCount_();

            if( m_play == false || count == 0 )
            {
                break;
            }

            ++m_currentFrame;

            if( m_currentFrame < count )
            {
                continue;
            }

            // Run through. Without loop each pass counts the plays down; a play count of 0
            // wraps below zero and so repeats without end.
            bool repeat = m_loop;

            if( m_loop == false )
            {
                --m_playIterator;

                repeat = m_playIterator != 0;
            }

            // setTiming with the leftover time reaches _setTiming, which picks the frame and sets
            // its image, so shownFrame takes that frame as already shown.
            if( repeat == true )
            {
                Animatable::setTiming( m_frameTiming );

                shownFrame = m_currentFrame;

                // Every delay here is spent at once, so continuing would run through again without
                // end; the repeat waits for the next update.
                if( timeless == true )
                {
                    break;
                }

                continue;
            }

            // The last run-through stops on the last frame, with no time spent, before
            // Animatable::end is told.
            m_currentFrame = count - 1;
            this->updateCurrentFrame_();
            m_frameTiming = 0.f;
            shownFrame = m_currentFrame;

            Animatable::end();

            break;
        }

        if( m_currentFrame != shownFrame )
        {
            this->updateCurrentFrame_();
        }
    }

    void Animation::_setEventListener( ScriptObject * _kwds )
    {
        Sprite::_setEventListener( _kwds );

        // Each flag goes to registerEvent and gates the matching raise in _update or
        // raiseAnimationEnd_.
        this->registerEvent( EVENT_FRAME_END, getEventScriptName( EVENT_FRAME_END ), _kwds, &m_onFrameEndEvent );
        this->registerEvent( EVENT_FRAME_TICK, getEventScriptName( EVENT_FRAME_TICK ), _kwds, &m_onFrameTickEvent );
        this->registerEvent( EVENT_ANIMATION_END, getEventScriptName( EVENT_ANIMATION_END ), _kwds, &m_onAnimationEndEvent );
    }

    bool Animation::_compile()
    {
        // Only the animation resource is taken here; a frame's image is compiled by
        // updateCurrentFrame_.
        ResourceAnimation * resource = m_resourceAnimation.get();

        if( resource == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Animation::_compile: '%s' resource is null"
                , m_name.c_str()
                );

            return false;
        }

        if( m_resourceAnimation.take() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Animation::_compile: '%s' resource '%s' is not compile"
                , m_name.c_str()
                , resource->getName().c_str()
                );

            return false;
        }

        return true;
    }

    void Animation::_release()
    {
        // The sprite part goes first, so the frame image is given back before the sequence that
        // supplied it.
        Sprite::_release();

        m_resourceAnimation.release();

        // Released, the play is over without a word.
        m_play = false;
        m_interrupt = false;
    }

    void Animation::_setTiming( float _timing )
    {
        if( m_compiled == false || m_resourceAnimation.isReferenced() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Animation._setTiming: '%s' not activate"
                , m_name.c_str()
                );

            return;
        }

        const ResourceAnimation * resource = m_resourceAnimation.get();

        std::uint32_t count = resource->getSequenceCount();

        float timing = _timing;

        // Zero or negative time puts frame 0 first; a negative value stays as the frame time, so
        // frame 0 then needs its delay plus that amount before it passes.
        if( timing <= 0.f )
        {
            m_frameTiming = timing;
            m_currentFrame = 0;
        }
        else
        {
            float duration = resource->getDuration();

            if( duration <= 0.f )
            {
                // Nothing to measure a time against: the sequence starts over.
                m_frameTiming = 0.f;
                m_currentFrame = 0;

                this->updateCurrentFrame_();

                return;
            }

            // Example: 450 in a sequence lasting 200 wraps to 450 - 2 * 200 = 50; a leftover under
            // 0.0001 counts as exactly the start.
            if( timing >= duration )
            {
                timing = timing - std::floor( timing / duration ) * duration;

                if( std::fabs( timing ) < 0.0001f )
                {
                    m_frameTiming = 0.f;
                    m_currentFrame = 0;

                    this->updateCurrentFrame_();

                    return;
                }
            }

            bool found = false;

            // Example with delays 100 and 100 and time 130: frame 0 leaves 30, frame 1 gives a
            // rest of -70, so frame 1 with 30 spent.
            for( std::uint32_t frame = 0; frame != count; ++frame )
            {
                float delay = resource->getSequenceDelay( frame );
                float rest = timing - delay;

                if( rest < 0.f )
                {
                    m_currentFrame = frame;
                    m_frameTiming = delay + rest;

                    found = true;

                    break;
                }

                timing = rest;
            }

            // When every delay fits, the last frame is taken and the frame time is left as it was.
            if( found == false )
            {
                m_currentFrame = count - 1;
            }
        }

        this->updateCurrentFrame_();
    }

    float Animation::_getTiming() const
    {
        if( m_compiled == false || m_resourceAnimation.isReferenced() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Animation._getTiming: '%s' not activate"
                , m_name.c_str()
                );

            return 0.f;
        }

        const ResourceAnimation * resource = m_resourceAnimation.get();

        std::uint32_t count = resource->getSequenceCount();

        float timing = 0.f;

        // Example: delays 100 and 100, frame 1 with 30 spent, gives 100 + 30 = 130, the time
        // _setTiming turns back into the same pair.
        for( std::uint32_t frame = 0; frame != m_currentFrame && frame != count; ++frame )
        {
            timing += resource->getSequenceDelay( frame );
        }

        return timing + m_frameTiming;
    }

    void Animation::_setFirstFrame()
    {
        this->setCurrentFrame( 0 );
    }

    void Animation::_setLastFrame()
    {
        if( m_compiled == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Animation.setCurrentFrame: '%s' not activate"
                , m_name.c_str()
                );

            return;
        }

        std::uint32_t count = this->frameCount_();

        // With no frames this asks for frame 0, which setCurrentFrame logs and ignores.
        this->setCurrentFrame( count != 0 ? count - 1 : 0 );
    }

    void Animation::_setReverse( bool _value )
    {
        (void)_value;
    }

    bool Animation::_play( float _time )
    {
        (void)_time;

        if( m_active == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Animation: '%s' play not activate"
                , m_name.c_str()
                );

            return false;
        }

        // The start time is unused; the play counter gets the full play count for _update to count
        // down.
        m_playIterator = m_playCount;

        return true;
    }

    bool Animation::_restart( float _time, std::uint32_t _playId )
    {
        (void)_time;
        (void)_playId;

        if( m_active == false )
        {
            // Unlike _play, an inactive node refuses without a log line.
            return false;
        }

        m_playIterator = m_playCount;

        return true;
    }

    void Animation::raiseAnimationEnd_( std::uint32_t _playId, bool _ended )
    {
        if( m_onAnimationEndEvent == false )
        {
            return;
        }

        // The play id goes out as a signed int for the "i" format; the flag is true from _end and
        // false from _stop.
        Helper::raiseEvent( m_serviceProvider, this, this, EVENT_ANIMATION_END, "(OiO)", static_cast<std::int32_t>(_playId), _ended );
    }

    void Animation::_stop( std::uint32_t _playId )
    {
        if( m_compiled == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Animation: '%s' stop not activate"
                , m_name.c_str()
                );

            return;
        }

        this->raiseAnimationEnd_( _playId, false );
    }

    void Animation::_end( std::uint32_t _playId )
    {
        if( m_compiled == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Animation: '%s' end not activate"
                , m_name.c_str()
                );

            return;
        }

        this->raiseAnimationEnd_( _playId, true );
    }

    bool Animation::_interrupt( std::uint32_t _playId )
    {
        (void)_playId;

        // Always answers false, whatever the play.
        return false;
    }
}
