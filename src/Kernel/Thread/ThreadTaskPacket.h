#pragma once

#include "Kernel/Thread/ThreadTask.h"

#include "Interface/Kernel/ServiceProviderInterface.h"

#include "Foundation/tessel/stl_allocator.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    // A batch of tasks run as one task on one thread; task queues make them from their pool.
    // The task list is filled on the main thread before the packet is handed over and emptied
    // on it after the work step, so the worker only reads it.
    class ThreadTaskPacket
        : public ThreadTask
    {
    public:
        ThreadTaskPacket();
        ~ThreadTaskPacket() override;

    public:
        bool initialize( ServiceProviderInterface * _serviceProvider, std::uint32_t _packetSize );

        void addTask( const ThreadTaskInterfacePtr & _task );
        std::uint32_t countTask() const;
        const ThreadTaskInterfacePtr & getTask( std::uint32_t _index ) const;

    protected:
        bool _onRun() override;
        bool _onMain() override;
        void _onCancel() override;
        void _onUpdate() override;
        void _onComplete( bool _successful ) override;

    protected:
        ServiceProviderInterface * m_serviceProvider;

        typedef std::vector<ThreadTaskInterfacePtr, tessel::stl_allocator<ThreadTaskInterfacePtr>> TVectorTasks;
        TVectorTasks m_tasks;
    };

    typedef tessel::intrusive_ptr<ThreadTaskPacket> ThreadTaskPacketPtr;
}
