#include "Kernel/Thread/ThreadTaskPacket.h"

#include <exception>

namespace Tavik
{
    ThreadTaskPacket::ThreadTaskPacket()
        : m_serviceProvider( nullptr )
    {
    }

    ThreadTaskPacket::~ThreadTaskPacket()
    {
    }

    bool ThreadTaskPacket::initialize( ServiceProviderInterface * _serviceProvider, std::uint32_t _packetSize )
    {
        m_serviceProvider = _serviceProvider;

        m_tasks.reserve( _packetSize );

        return true;
    }

    void ThreadTaskPacket::addTask( const ThreadTaskInterfacePtr & _task )
    {
        m_tasks.emplace_back( _task );
    }

    std::uint32_t ThreadTaskPacket::countTask() const
    {
        return static_cast<std::uint32_t>(m_tasks.size());
    }

    const ThreadTaskInterfacePtr & ThreadTaskPacket::getTask( std::uint32_t _index ) const
    {
        return m_tasks[_index];
    }

    bool ThreadTaskPacket::_onRun()
    {
        // A task whose own run fails stays in the packet and does nothing more.
        for( const ThreadTaskInterfacePtr & task : m_tasks )
        {
            task->run();
        }

        return true;
    }

    bool ThreadTaskPacket::_onMain()
    {
        // One task that throws does not keep the others from their work step; the first
        // exception goes on to the worker, which logs it.
        std::exception_ptr escaped;

        for( const ThreadTaskInterfacePtr & task : m_tasks )
        {
            try
            {
                task->main();
            }
            catch( ... )
            {
                if( escaped == nullptr )
                {
                    escaped = std::current_exception();
                }
            }
        }

        if( escaped != nullptr )
        {
            std::rethrow_exception( escaped );
        }

        return true;
    }

    void ThreadTaskPacket::_onCancel()
    {
        for( const ThreadTaskInterfacePtr & task : m_tasks )
        {
            task->cancel();
        }
    }

    void ThreadTaskPacket::_onUpdate()
    {
        // Each task completes in the first update after its own work step, even while later
        // tasks of the packet still run. A cancelled task gets no completion.
        for( const ThreadTaskInterfacePtr & task : m_tasks )
        {
            if( task->isCancel() == true || task->isComplete() == true )
            {
                continue;
            }

            task->update();
        }
    }

    void ThreadTaskPacket::_onComplete( bool _successful )
    {
        (void)_successful;

        m_tasks.clear();
    }
}
