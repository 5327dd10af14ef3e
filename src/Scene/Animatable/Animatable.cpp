/*
 * Tracks the play state of a timed node and turns each request into a virtual hook that the node
 * type implements. play, stop, interrupt and end first check and update m_play, m_interrupt,
 * m_playTime and m_playId, then call _play or _restart, _stop, _interrupt or _end with the current
 * play id. Setters for loop, speed and reverse store the value and then tell the hook. Timing and
 * first or last frame go straight to hooks, with the interval offsets added or the frame ends
 * swapped under reverse. The optional hooks default to doing nothing, and _getTiming defaults to
 * 0.
 */
#include "Scene/Animatable/Animatable.h"

namespace Tavik
{
    Animatable::Animatable()
        : m_playId( 0 )
        , m_playTime( 0.f )
        , m_speedFactor( 1.f )
        , m_startInterval( 0.f )
        , m_intervalBegin( 0.f )
        , m_intervalEnd( -1.f )
        , m_playCount( 1 )
        , m_playIterator( 0 )
        , m_stretch( 1.f )
        , m_play( false )
        , m_interrupt( false )
        , m_loop( false )
        , m_reverse( false )
    {
    }

    std::uint32_t Animatable::play( float _time )
    {
        // Cleared and stored before the hook runs, so _play and _restart already see the new play
        // time and no interrupt left over from the last play.
        m_interrupt = false;
        m_playTime = _time;

        // A restart is told the id of the play it replaces.
        bool successful = m_play == false
            ? this->_play( _time )
            : this->_restart( _time, m_playId );

        // On refusal m_play and m_playId stay as they were, so a refused restart leaves the
        // running play in place under its old id.
        if( successful == false )
        {
            return 0;
        }

        m_play = true;

        // The id only advances after a hook succeeds, and it starts at 0, so the first play
        // returns 1. A restart then passes 1 to _restart and returns 2. A successful play returns
        // 0 only if the count wraps.
        ++m_playId;

        return m_playId;
    }

    bool Animatable::stop()
    {
        if( m_play == false )
        {
            return false;
        }

        // The state is reset before _stop runs, so the hook already sees the object as not
        // playing, yet it is still given the id that was playing.
        m_playTime = 0.f;
        m_play = false;
        m_interrupt = false;

        this->_stop( m_playId );

        return true;
    }

    bool Animatable::interrupt()
    {
        if( m_play == false )
        {
            return false;
        }

        // Set before the hook and left set even when _interrupt returns false; only a later play,
        // stop or end clears it.
        m_interrupt = true;

        return this->_interrupt( m_playId );
    }

    void Animatable::end()
    {
        if( m_play == false )
        {
            return;
        }

        // The play time stays: the play ran to its end rather than being called off.
        m_play = false;
        m_interrupt = false;

        this->_end( m_playId );
    }

    void Animatable::setLoop( bool _value )
    {
        m_loop = _value;

        this->_setLoop( _value );
    }

    void Animatable::setSpeedFactor( float _factor )
    {
        m_speedFactor = _factor;

        this->_setSpeedFactor( _factor );
    }

    void Animatable::setTiming( float _timing )
    {
        // For example, with a start interval of 0.5, an interval begin of 1 and _timing of 2, the
        // hook receives 3.5.
        this->_setTiming( m_startInterval + m_intervalBegin + _timing );
    }

    float Animatable::getTiming() const
    {
        return this->_getTiming();
    }

    void Animatable::setFirstFrame()
    {
        // Under reverse the two ends swap, so a reversed play's first frame is the hook's last
        // frame.
        if( m_reverse == true )
        {
            this->_setLastFrame();
        }
        else
        {
            this->_setFirstFrame();
        }
    }

    void Animatable::setLastFrame()
    {
        if( m_reverse == true )
        {
            this->_setFirstFrame();
        }
        else
        {
            this->_setLastFrame();
        }
    }

    void Animatable::setReverse( bool _value )
    {
        m_reverse = _value;

        this->_setReverse( _value );
    }

    void Animatable::_setLoop( bool _value )
    {
        (void)_value;
    }

    void Animatable::_setTiming( float _timing )
    {
        (void)_timing;
    }

    // The default node type has no timeline, so it reports 0.
    float Animatable::_getTiming() const
    {
        return 0.f;
    }

    void Animatable::_setSpeedFactor( float _factor )
    {
        (void)_factor;
    }

    void Animatable::_setFirstFrame()
    {
    }

    void Animatable::_setLastFrame()
    {
    }

    void Animatable::_setReverse( bool _value )
    {
        (void)_value;
    }
}
