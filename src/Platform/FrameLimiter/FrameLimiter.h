#pragma once

#include "Host/Types.h"

#include <atomic>

namespace Tavik
{
    // Paces the main loop: a thread of time-critical priority sets an auto-reset event once per
    // interval, and the loop waits for it. Missed signals do not add up.
    class FrameLimiter
    {
    public:
        FrameLimiter();
        ~FrameLimiter();

    public:
        void start();

        // Changes take effect after the thread's current sleep.
        void setActive( bool _active );
        void setInterval( float _interval );

        bool isActive() const;
        float getInterval() const;

        // Returns at once while inactive, or when the thread never started.
        void wait();

        // Blocks until the thread has seen the stop, up to one second while inactive.
        void stop();

    protected:
        static unsigned s_frameLimiterThread( void * _limiter );

    protected:
        std::atomic<bool> m_running;
        std::atomic<bool> m_active;
        std::atomic<float> m_interval;

        unsigned m_threadId;

        HANDLE m_frameEvent;
        HANDLE m_stopEvent;
        HANDLE m_thread;
    };
}
