/*
 * Keeps named worker threads, the tasks handed to them and the task queues, and drives them all
 * from update. addTask records a task under a thread name, and each update gives waiting records
 * to their thread once it accepts them and marks those whose work has finished. It then lets every
 * task and queue run its hook and drops those whose hook reports true. Stopping a thread or
 * joining a task still finishes any work that was taken and never started. initialize must come
 * first: while threads are available, the pooled allocator locks through the engine's mutex until
 * finalize.
 */
#include "Kernel/Thread/ThreadEngine.h"

#include "Interface/Thread/ThreadSystemInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Foundation/tessel/allocator.h"

SERVICE_FACTORY( ThreadService, Tavik::ThreadServiceInterface, Tavik::ThreadEngine )

namespace Tavik
{
    namespace
    {
        // Adapters that let the allocator's void* lock callbacks call a ThreadMutexInterface.
        void s_lock( void * _mutex )
        {
            static_cast<ThreadMutexInterface *>(_mutex)->lock();
        }

        void s_unlock( void * _mutex )
        {
            static_cast<ThreadMutexInterface *>(_mutex)->unlock();
        }

        // Removes element _index of the first _count elements by moving the last of them into
        // its place, and the vector's own last element into theirs; elements appended behind
        // _count stay behind it.
        template<class V>
        void s_removeUnordered( V & _vector, std::size_t _index, std::size_t _count )
        {
            // With size 5, _count 4 and _index 1, element 3 moves to 1 and the appended element 4
            // moves to 3; the size drops to 4, so the caller's count of 3 still ends before the
            // appended element.
            _vector[_index] = std::move( _vector[_count - 1] );

            // When nothing was appended, the last of _count is already the vector's back, and the
            // second move is skipped.
            if( _count != _vector.size() )
            {
                _vector[_count - 1] = std::move( _vector.back() );
            }

            _vector.pop_back();
        }
    }

    ThreadEngine::ThreadEngine()
        : m_threadCount( 0 )
        , m_available( false )
    {
    }

    ThreadEngine::~ThreadEngine()
    {
    }

    bool ThreadEngine::initialize( std::uint32_t _threadCount )
    {
        // When the thread system is unavailable, nothing is set up but true is still returned;
        // createThread and createTaskQueue then refuse.
        ThreadSystemInterface * threadSystem = Helper::getService<ThreadSystemInterface>( m_serviceProvider );

        m_available = threadSystem->isAvailable();

        if( m_available == true )
        {
            m_threadCount = _threadCount;

            m_mutex = threadSystem->createMutex();

            // From here, allocations from several threads are serialised through the engine's
            // mutex.
            tessel_allocator_threadsafe( m_mutex.get(), &s_lock, &s_unlock );
        }

        return true;
    }

    void ThreadEngine::finalize()
    {
        // Every listed task is cancelled and waited for before any thread is joined.
        for( std::size_t index = 0; index != m_tasks.size(); ++index )
        {
            ThreadTaskInterfacePtr task = m_tasks[index].task;

            this->joinTask( task );
        }

        m_tasks.clear();

        for( ThreadDesc & desc : m_threads )
        {
            desc.identity->join();
        }

        m_threads.clear();

        // Allocator locking is turned off only after every thread has been joined, when no other
        // thread can allocate.
        tessel_allocator_threadsafe( nullptr, nullptr, nullptr );
    }

    void ThreadEngine::update()
    {
        // A record goes from waiting to processing once its thread accepts it, and then to
        // complete once the task reports it; complete records are skipped.
        for( ThreadTaskDesc & desc : m_tasks )
        {
            if( desc.complete == true )
            {
                continue;
            }

            if( desc.process == false )
            {
                // Names are unique: a task has one thread it may go to.
                ThreadDesc * thread = this->findThread_( desc.threadName );

                // A missing or stopped thread, or one that refuses the task, leaves the record
                // waiting to be tried again at the next update.
                if( thread != nullptr && thread->stopped == false && thread->identity->addTask( desc.task.get() ) == true )
                {
                    desc.identity = thread->identity;
                    desc.process = true;
                }
            }
            else if( desc.task->isComplete() == true )
            {
                desc.complete = true;
                desc.process = false;
            }
        }

        // A hook may hand over new tasks; they wait for the next update.
        for( std::size_t index = 0, count = m_tasks.size(); index < count; )
        {
            // The hook runs for every record, complete or not, and the pointer is copied so the
            // task stays alive while its record is removed.
            ThreadTaskInterfacePtr task = m_tasks[index].task;

            if( task->update() == true )
            {
                // The index stays put, so the record moved into this place is checked next.
                s_removeUnordered( m_tasks, index, count );
                --count;
            }
            else
            {
                ++index;
            }
        }

        for( std::size_t index = 0, count = m_queues.size(); index < count; )
        {
            ThreadQueuePtr queue = m_queues[index];

            // A queue whose update returns true is no longer driven.
            if( queue->update() == true )
            {
                s_removeUnordered( m_queues, index, count );
                --count;
            }
            else
            {
                ++index;
            }
        }
    }

    ThreadEngine::ThreadDesc * ThreadEngine::findThread_( const tessel::const_string & _name )
    {
        for( ThreadDesc & desc : m_threads )
        {
            // Stopped threads stay listed and are still found by name.
            if( desc.name == _name )
            {
                return &desc;
            }
        }

        return nullptr;
    }

    bool ThreadEngine::createThread( const tessel::const_string & _name, std::int32_t _priority )
    {
        if( m_available == false )
        {
            return false;
        }

        // A name stays taken after destroyThread, since the stopped record is kept.
        if( this->findThread_( _name ) != nullptr )
        {
            return false;
        }

        ThreadSystemInterface * threadSystem = Helper::getService<ThreadSystemInterface>( m_serviceProvider );

        ThreadIdentityPtr identity = threadSystem->createThread( _priority );

        if( identity == nullptr )
        {
            return false;
        }

        // A new thread starts not stopped and gets tasks from the next update on.
        m_threads.emplace_back( ThreadDesc{_name, identity, false} );

        return true;
    }

    bool ThreadEngine::destroyThread( const tessel::const_string & _name )
    {
        ThreadDesc * thread = this->findThread_( _name );

        if( thread == nullptr )
        {
            return false;
        }

        // Marked first, so update and addTask give the thread nothing more.
        thread->stopped = true;

        ThreadIdentityPtr identity = thread->identity;

        // joinTask reports whether the thread dropped a task it had taken but not started; that
        // task is finished through finishUnrun_ once the thread has been joined.
        bool dropped = identity->joinTask();
        identity->join();

        if( dropped == true )
        {
            this->finishUnrun_( identity );
        }

        // Tasks still waiting for the stopped thread would wait forever: they complete
        // unsuccessfully at the next update instead. Hooks may append records, so the walk is
        // by index.
        for( std::size_t index = 0; index != m_tasks.size(); ++index )
        {
            const ThreadTaskDesc & desc = m_tasks[index];

            // Only records still waiting for this name are touched; those already handed to the
            // thread were settled above.
            if( desc.process == true || desc.complete == true || desc.threadName != _name )
            {
                continue;
            }

            ThreadTaskInterfacePtr task = desc.task;

            task->cancel();
            task->main();
        }

        return true;
    }

    void ThreadEngine::finishUnrun_( const ThreadIdentityPtr & _identity )
    {
        // The identity dropped the one task it had accepted and not started. The others it took
        // have finished, and neither cancel nor main changes a finished task; the dropped one
        // becomes finished unsuccessful without its work step, and completes at the next update.
        for( std::size_t index = 0; index != m_tasks.size(); ++index )
        {
            const ThreadTaskDesc & desc = m_tasks[index];

            if( desc.process == false || desc.identity != _identity )
            {
                continue;
            }

            ThreadTaskInterfacePtr task = desc.task;

            task->cancel();
            task->main();
        }
    }

    bool ThreadEngine::addTask( const tessel::const_string & _threadName, const ThreadTaskInterfacePtr & _task )
    {
        ThreadDesc * desc = this->findThread_( _threadName );

        if( desc == nullptr )
        {
            return false;
        }

        if( desc->stopped == true )
        {
            LOGGER_ERROR( m_serviceProvider )("ThreadEngine::addTask thread '%s' is destroyed"
                , _threadName.c_str()
                );

            return false;
        }

        // run is called here, on the caller's thread, before any worker gets the task; a refused
        // run leaves nothing recorded.
        if( _task->run() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("ThreadEngine::addTask invalid run");

            return false;
        }

        // Recorded as waiting with no identity, so the next update hands it to the thread.
        m_tasks.emplace_back( ThreadTaskDesc{_task, nullptr, _threadName, false, false} );

        return true;
    }

    bool ThreadEngine::joinTask( const ThreadTaskInterfacePtr & _task )
    {
        // Cancelled first, so a task still waiting or running is told to stop before it is waited
        // for.
        _task->cancel();

        bool found = false;
        bool dropped = this->joinListed_( _task, found );

        if( found == true )
        {
            // A listed task returns the result of its own join, and no queue is searched.
            return dropped;
        }

        // A task of a queue travels inside a packet: the packet is what a thread runs, so it is
        // the packet that is waited for. Cancelled, the task itself does no more work in it.
        for( const ThreadQueuePtr & queue : m_queues )
        {
            ThreadTaskInterfacePtr packet = queue->findPacket( _task );

            if( packet != nullptr )
            {
                return this->joinListed_( packet, found );
            }
        }

        // A task neither listed nor in any queue has nothing to wait for.
        return true;
    }

    bool ThreadEngine::joinListed_( const ThreadTaskInterfacePtr & _task, bool & _found )
    {
        for( const ThreadTaskDesc & desc : m_tasks )
        {
            if( desc.task != _task )
            {
                continue;
            }

            _found = true;

            // A record not yet handed to a thread is not waited for.
            if( desc.process == false )
            {
                return true;
            }

            ThreadIdentityPtr identity = desc.identity;

            // Waits on the thread that runs this record; only the first record for the task is
            // considered.
            bool dropped = identity->joinTask();

            if( dropped == true )
            {
                this->finishUnrun_( identity );
            }

            return dropped;
        }

        return true;
    }

    ThreadQueueInterfacePtr ThreadEngine::createTaskQueue( const tessel::const_string & _threadName, std::uint32_t _packetCount, std::uint32_t _packetSize )
    {
        if( m_available == false )
        {
            return nullptr;
        }

        // The queue is listed so that every update drives it until its own update returns true,
        // and the caller shares it through the returned pointer.
        ThreadQueuePtr queue = m_factoryThreadQueue.createObject();

        queue->setServiceProvider( m_serviceProvider );
        queue->setThreadName( _threadName );
        queue->setPacketCount( _packetCount );
        queue->setPacketSize( _packetSize );

        m_queues.emplace_back( queue );

        return queue;
    }

    ThreadMutexInterfacePtr ThreadEngine::createMutex()
    {
        ThreadSystemInterface * threadSystem = Helper::getService<ThreadSystemInterface>( m_serviceProvider );

        // Made through the thread system without checking availability.
        return threadSystem->createMutex();
    }

    void ThreadEngine::sleep( std::uint32_t _milliseconds )
    {
        ThreadSystemInterface * threadSystem = Helper::getService<ThreadSystemInterface>( m_serviceProvider );

        threadSystem->sleep( _milliseconds );
    }

    std::uint32_t ThreadEngine::getCurrentThreadId()
    {
        ThreadSystemInterface * threadSystem = Helper::getService<ThreadSystemInterface>( m_serviceProvider );

        return threadSystem->getCurrentThreadId();
    }
}
