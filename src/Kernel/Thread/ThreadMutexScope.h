#pragma once

#include "Interface/Thread/ThreadMutexInterface.h"

namespace Tavik
{
    // Holds a thread mutex for a scope, so that an exception cannot leave it taken.
    class ThreadMutexScope
    {
    public:
        explicit ThreadMutexScope( ThreadMutexInterface * _mutex )
            : m_mutex( _mutex )
        {
            m_mutex->lock();
        }

        ~ThreadMutexScope()
        {
            m_mutex->unlock();
        }

        ThreadMutexScope( const ThreadMutexScope & ) = delete;
        ThreadMutexScope & operator = ( const ThreadMutexScope & ) = delete;

    private:
        ThreadMutexInterface * m_mutex;
    };
}
