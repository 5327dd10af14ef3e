/*
 * Keeps one sound buffer refreshed from a worker thread. Each onWork call runs the buffer's update
 * and returns whether there is more to do. An update that returns false, or a call to onDone,
 * raises the done flag, which another thread reads through isDone.
 */
#include "Services/SoundEngine/ThreadWorkerSoundBufferUpdate.h"

namespace Tavik
{
    ThreadWorkerSoundBufferUpdate::ThreadWorkerSoundBufferUpdate()
        : m_serviceProvider( nullptr )
        , m_done( false )
    {
    }

    ThreadWorkerSoundBufferUpdate::~ThreadWorkerSoundBufferUpdate()
    {
        m_soundBuffer = nullptr;
    }

    void ThreadWorkerSoundBufferUpdate::initialize( ServiceProviderInterface * _serviceProvider, const SoundBufferInterfacePtr & _soundBuffer )
    {
        m_serviceProvider = _serviceProvider;
        m_soundBuffer = _soundBuffer;
    }

    bool ThreadWorkerSoundBufferUpdate::onWork( std::uint32_t _id )
    {
        (void)_id;

        bool working = m_soundBuffer->update();

        if( working == false )
        {
            m_done.store( true, std::memory_order_relaxed );
        }

        return working;
    }

    void ThreadWorkerSoundBufferUpdate::onDone( std::uint32_t _id )
    {
        (void)_id;

        m_done.store( true, std::memory_order_relaxed );
    }
}
