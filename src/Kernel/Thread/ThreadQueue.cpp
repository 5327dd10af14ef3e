/*
 * Feeds one named thread from a first-in first-out ring of waiting tasks. Each update walks the
 * fixed set of packet slots. It empties a slot whose packet completed or was cancelled, and fills
 * an empty slot with a pooled packet of up to packetSize waiting tasks, handed to the thread
 * service. Tasks of a refused packet return to the ring. The packet count fixes how many packets
 * can be in flight at once; with a count of zero nothing is ever sent. cancel stops everything in
 * flight and waiting, after which update only reports that the queue may go.
 */
#include "Kernel/Thread/ThreadQueue.h"

#include "Interface/Thread/ThreadServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    // A packet size of 1 sends one task per packet if setPacketSize is never called.
    ThreadQueue::ThreadQueue()
        : m_serviceProvider( nullptr )
        , m_packetSize( 1 )
        , m_waitingCount( 0 )
        , m_waitingRead( 0 )
        , m_waitingWrite( 0 )
        , m_cancelled( false )
    {
    }

    ThreadQueue::~ThreadQueue()
    {
    }

    void ThreadQueue::setServiceProvider( ServiceProviderInterface * _serviceProvider )
    {
        m_serviceProvider = _serviceProvider;
    }

    void ThreadQueue::setThreadName( const tessel::const_string & _threadName )
    {
        m_threadName = _threadName;
    }

    void ThreadQueue::setPacketCount( std::uint32_t _packetCount )
    {
        // Added slots start null and are filled by the next update.
        m_packets.resize( _packetCount );
    }

    void ThreadQueue::setPacketSize( std::uint32_t _packetSize )
    {
        m_packetSize = _packetSize;
    }

    bool ThreadQueue::update()
    {
        // After cancel there is nothing left to send, and true lets the owner drop the queue.
        if( m_cancelled == true )
        {
            return true;
        }

        for( ThreadTaskPacketPtr & slot : m_packets )
        {
            this->updatePacket_( slot );
        }

        return false;
    }

    ThreadTaskInterfacePtr ThreadQueue::findPacket( const ThreadTaskInterfacePtr & _task ) const
    {
        for( const ThreadTaskPacketPtr & slot : m_packets )
        {
            if( slot == nullptr )
            {
                continue;
            }

            // Searches every in-flight packet's tasks; a task still in the ring is not found.
            for( std::uint32_t index = 0, count = slot->countTask(); index != count; ++index )
            {
                if( slot->getTask( index ) == _task )
                {
                    return slot;
                }
            }
        }

        return nullptr;
    }

    void ThreadQueue::updatePacket_( ThreadTaskPacketPtr & _slot )
    {
        if( _slot != nullptr )
        {
            // A freed slot is filled again at the next update.
            if( _slot->isComplete() == true || _slot->isCancel() == true )
            {
                _slot = nullptr;
            }

            return;
        }

        if( m_waitingCount == 0 )
        {
            return;
        }

        // A packet is only made when at least one task waits.
        ThreadTaskPacketPtr packet = m_factoryTaskPacket.createObject();

        // On failure the slot stays empty and every task keeps waiting.
        if( packet->initialize( m_serviceProvider, m_packetSize ) == false )
        {
            return;
        }

        // Example: packet size 4, ring A, B (cancelled), C, D, E, F. A is added, B dropped, then
        // C, D and E are added; at 4 tasks the loop stops and F keeps waiting.
        while( packet->countTask() != m_packetSize && m_waitingCount != 0 )
        {
            ThreadTaskInterfacePtr task = this->popWaiting_();

            // Finished or cancelled tasks leave the queue here without being sent.
            if( task->isComplete() == true || task->isCancel() == true )
            {
                continue;
            }

            packet->addTask( task );
        }

        // Every popped task was finished or cancelled, so the empty packet is dropped and the slot
        // stays free.
        if( packet->countTask() == 0 )
        {
            return;
        }

        ThreadServiceInterface * threadService = Helper::getService<ThreadServiceInterface>( m_serviceProvider );

        if( threadService->addTask( m_threadName, packet ) == true )
        {
            _slot = packet;

            return;
        }

        // Refused tasks go to the back of the ring, behind any still waiting: in the example
        // above, A, C, D and E end up after F.
        for( std::uint32_t index = 0, count = packet->countTask(); index != count; ++index )
        {
            this->pushWaiting_( packet->getTask( index ) );
        }
    }

    void ThreadQueue::addTask( const ThreadTaskInterfacePtr & _task )
    {
        // Keeping null out of the ring lets updatePacket_ and cancel call methods on every popped
        // task.
        if( _task == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ThreadQueue::addTask thread '%s' invalid task"
                , m_threadName.c_str()
                );

            return;
        }

        this->pushWaiting_( _task );
    }

    void ThreadQueue::cancel()
    {
        for( ThreadTaskPacketPtr & slot : m_packets )
        {
            if( slot == nullptr )
            {
                continue;
            }

            // The packet's cancel also cancels each task it carries.
            slot->cancel();
            slot = nullptr;
        }

        m_packets.clear();

        // Waiting tasks are cancelled too, so their owners see isCancel on tasks that never ran.
        while( m_waitingCount != 0 )
        {
            ThreadTaskInterfacePtr task = this->popWaiting_();

            task->cancel();
        }

        m_cancelled = true;
    }

    void ThreadQueue::pushWaiting_( const ThreadTaskInterfacePtr & _task )
    {
        std::uint32_t capacity = static_cast<std::uint32_t>(m_waiting.size());

        if( m_waitingCount == capacity )
        {
            // The ring grows 0 → 2 → 6 → 14; the +2 makes the first push into an empty ring work.
            std::uint32_t newCapacity = m_waitingCount * 2 + 2;

            TVectorTasks grown( newCapacity );

            // Copied in read order so the oldest task lands at index 0. Example: capacity 2, read
            // 1, holding X at 1 and Y at 0, gives X, Y in the new ring.
            for( std::uint32_t index = 0; index != m_waitingCount; ++index )
            {
                grown[index] = std::move( m_waiting[(m_waitingRead + index) % capacity] );
            }

            m_waiting.swap( grown );
            m_waitingRead = 0;
            m_waitingWrite = m_waitingCount;
            capacity = newCapacity;
        }

        m_waiting[m_waitingWrite] = _task;
        m_waitingWrite = (m_waitingWrite + 1) % capacity;
        ++m_waitingCount;
    }

    ThreadTaskInterfacePtr ThreadQueue::popWaiting_()
    {
        // Precondition: m_waitingCount is nonzero, as every caller checks first; with an empty
        // vector the modulo would divide by zero.
        std::uint32_t capacity = static_cast<std::uint32_t>(m_waiting.size());

        // Moving out leaves the ring slot null, so the ring no longer keeps the task alive.
        ThreadTaskInterfacePtr task = std::move( m_waiting[m_waitingRead] );
        m_waitingRead = (m_waitingRead + 1) % capacity;
        --m_waitingCount;

        return task;
    }
}
