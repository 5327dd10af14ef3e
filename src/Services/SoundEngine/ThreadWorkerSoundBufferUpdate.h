#pragma once

#include "Interface/Kernel/ServiceProviderInterface.h"
#include "Interface/Sound/SoundBufferInterface.h"
#include "Interface/Thread/ThreadWorkerInterface.h"

#include <atomic>
#include <cstdint>

namespace Tavik
{
    // Refills one playing streamed buffer, again and again, on "ThreadSoundBufferUpdate".
    class ThreadWorkerSoundBufferUpdate
        : public ThreadWorkerInterface
    {
    public:
        ThreadWorkerSoundBufferUpdate();
        ~ThreadWorkerSoundBufferUpdate() override;

    public:
        void initialize( ServiceProviderInterface * _serviceProvider, const SoundBufferInterfacePtr & _soundBuffer );

    public:
        bool onWork( std::uint32_t _id ) override;
        void onDone( std::uint32_t _id ) override;

    public:
        // Read by the main thread while the streaming thread may set it.
        bool isDone() const noexcept
        {
            return m_done.load( std::memory_order_relaxed );
        }

    protected:
        ServiceProviderInterface * m_serviceProvider;
        SoundBufferInterfacePtr m_soundBuffer;

        // Goes from false to true once.
        std::atomic<bool> m_done;
    };

    typedef tessel::intrusive_ptr<ThreadWorkerSoundBufferUpdate> ThreadWorkerSoundBufferUpdatePtr;
}
