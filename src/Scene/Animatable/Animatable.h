#pragma once

#include <cstdint>

namespace Tavik
{
    // The play state that timed node types share: play ids, loop, reverse, speed, intervals and
    // play counts. Each request becomes one hook; the node type plays, restarts, stops, ends and
    // interrupts itself in those hooks and calls end() when a play runs out.
    class Animatable
    {
    public:
        Animatable();

    public:
        // A new play, or a restart while playing; the new play id, 0 when the hook refuses.
        std::uint32_t play( float _time );
        bool stop();
        bool interrupt();
        void end();

    public:
        bool isPlay() const
        {
            return m_play;
        }

        std::uint32_t getPlayId() const
        {
            return m_playId;
        }

        float getPlayTime() const
        {
            return m_playTime;
        }

        bool isInterrupt() const
        {
            return m_interrupt;
        }

    public:
        void setLoop( bool _value );
        bool getLoop() const
        {
            return m_loop;
        }

        void setSpeedFactor( float _factor );
        float getSpeedFactor() const
        {
            return m_speedFactor;
        }

        // Passes start interval + interval begin + _timing on; stores nothing.
        void setTiming( float _timing );
        float getTiming() const;

        void setFirstFrame();
        void setLastFrame();

        void setReverse( bool _value );
        bool getReverse() const
        {
            return m_reverse;
        }

        void setPlayCount( std::uint32_t _count )
        {
            m_playCount = _count;
        }

        std::uint32_t getPlayCount() const
        {
            return m_playCount;
        }

        std::uint32_t getPlayIterator() const
        {
            return m_playIterator;
        }

        void setInterval( float _begin, float _end )
        {
            m_intervalBegin = _begin;
            m_intervalEnd = _end;
        }

        float getIntervalBegin() const
        {
            return m_intervalBegin;
        }

        float getIntervalEnd() const
        {
            return m_intervalEnd;
        }

        void setStartInterval( float _startInterval )
        {
            m_startInterval = _startInterval;
        }

        float getStartInterval() const
        {
            return m_startInterval;
        }

        void setStretch( float _stretch )
        {
            m_stretch = _stretch;
        }

        float getStretch() const
        {
            return m_stretch;
        }

    protected:
        virtual void _setLoop( bool _value );
        virtual void _setTiming( float _timing );
        virtual float _getTiming() const;
        virtual void _setSpeedFactor( float _factor );
        virtual void _setFirstFrame();
        virtual void _setLastFrame();
        virtual void _setReverse( bool _value );

        virtual bool _play( float _time ) = 0;
        virtual bool _restart( float _time, std::uint32_t _playId ) = 0;
        virtual void _stop( std::uint32_t _playId ) = 0;
        virtual void _end( std::uint32_t _playId ) = 0;
        virtual bool _interrupt( std::uint32_t _playId ) = 0;

    protected:
        // Ended only as part of the node type that derives from it.
        ~Animatable() = default;

    protected:
        std::uint32_t m_playId;
        float m_playTime;
        float m_speedFactor;
        float m_startInterval;
        float m_intervalBegin;
        float m_intervalEnd;
        std::uint32_t m_playCount;
        // The node types' count of runs done.
        std::uint32_t m_playIterator;
        float m_stretch;

        bool m_play;
        bool m_interrupt;
        bool m_loop;
        bool m_reverse;
    };
}
