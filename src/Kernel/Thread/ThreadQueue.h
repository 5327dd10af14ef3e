#pragma once

#include "Interface/Thread/ThreadQueueInterface.h"
#include "Interface/Kernel/ServiceProviderInterface.h"

#include "Kernel/Thread/ThreadTaskPacket.h"

#include "Foundation/Factory/FactoryPoolStore.h"
#include "Foundation/tessel/const_string.h"
#include "Foundation/tessel/stl_allocator.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    // Batches waiting tasks into packets of at most packetSize tasks for one named thread, with
    // at most one packet in flight per slot. Main thread only.
    class ThreadQueue
        : public ThreadQueueInterface
    {
    public:
        ThreadQueue();
        ~ThreadQueue() override;

    public:
        void setServiceProvider( ServiceProviderInterface * _serviceProvider );
        void setThreadName( const tessel::const_string & _threadName );
        void setPacketCount( std::uint32_t _packetCount );
        void setPacketSize( std::uint32_t _packetSize );

        // True once the queue is cancelled and may be dropped.
        bool update();

        // The packet in flight that carries _task, or null: one still waiting has not started.
        ThreadTaskInterfacePtr findPacket( const ThreadTaskInterfacePtr & _task ) const;

    public:
        void addTask( const ThreadTaskInterfacePtr & _task ) override;
        void cancel() override;

    private:
        void updatePacket_( ThreadTaskPacketPtr & _slot );

        void pushWaiting_( const ThreadTaskInterfacePtr & _task );
        ThreadTaskInterfacePtr popWaiting_();

    protected:
        ServiceProviderInterface * m_serviceProvider;

        tessel::const_string m_threadName;
        std::uint32_t m_packetSize;

        // A first-in first-out ring: m_waiting.size() is its capacity.
        typedef std::vector<ThreadTaskInterfacePtr, tessel::stl_allocator<ThreadTaskInterfacePtr>> TVectorTasks;
        TVectorTasks m_waiting;
        std::uint32_t m_waitingCount;
        std::uint32_t m_waitingRead;
        std::uint32_t m_waitingWrite;

        typedef std::vector<ThreadTaskPacketPtr, tessel::stl_allocator<ThreadTaskPacketPtr>> TVectorPackets;
        TVectorPackets m_packets;

        FactoryPoolStore<ThreadTaskPacket, 4> m_factoryTaskPacket;

        bool m_cancelled;
    };

    typedef tessel::intrusive_ptr<ThreadQueue> ThreadQueuePtr;
}
