/*
 * Runs a fixed table of worker slots on one task thread. The main thread claims a free slot with
 * addWorker. Each pass of the work step calls onWork on every working slot and marks a slot done
 * when onWork returns false. The main-thread update then hands done workers their onDone and frees
 * their slots. Each state change happens under the slot's own mutex after an unlocked pre-check,
 * so the cheap check only decides whether to lock.
 */
#include "Kernel/Thread/ThreadJob.h"

#include "Kernel/Thread/ThreadMutexScope.h"

#include "Interface/Thread/ThreadServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    ThreadJob::ThreadJob()
        : m_serviceProvider( nullptr )
        , m_sleepTime( 0 )
        , m_enumerator( 0 )
    {
        for( WorkerDesc & desc : m_workers )
        {
            desc.id = 0;
            desc.state.store( ETHREAD_WORKER_FREE );
        }
    }

    ThreadJob::~ThreadJob()
    {
    }

    void ThreadJob::destroy()
    {
        delete this;
    }

    void ThreadJob::initialize( ServiceProviderInterface * _serviceProvider, std::uint32_t _sleepTime )
    {
        m_serviceProvider = _serviceProvider;
        m_sleepTime = _sleepTime;

        ThreadServiceInterface * threadService = Helper::getService<ThreadServiceInterface>( m_serviceProvider );

        for( WorkerDesc & desc : m_workers )
        {
            // One mutex per slot: a long onWork on one slot holds up only the calls that touch
            // that same slot.
            desc.mutex = threadService->createMutex();
            desc.worker = nullptr;
            desc.id = 0;
            desc.state.store( ETHREAD_WORKER_FREE );
        }
    }

    std::uint32_t ThreadJob::addWorker( const ThreadWorkerInterfacePtr & _worker )
    {
        if( _worker == nullptr )
        {
            return 0;
        }

        // Used up even when no slot is free.
        std::uint32_t id = ++m_enumerator;

        for( WorkerDesc & desc : m_workers )
        {
            if( desc.state.load() != ETHREAD_WORKER_FREE )
            {
                continue;
            }

            ThreadMutexScope lock( desc.mutex.get() );

            // Checked again under the lock, since the state may have changed after the unlocked
            // read.
            if( desc.state.load() != ETHREAD_WORKER_FREE )
            {
                continue;
            }

            desc.worker = _worker;
            desc.id = id;
            desc.state.store( ETHREAD_WORKER_WORK );

            return id;
        }

        // Reached only when all 32 slots are working or done, e.g. a 33rd worker while none of the
        // 32 has been collected.
        LOGGER_ERROR( m_serviceProvider )("ThreadJob::addWorker overworkers more %d"
            , static_cast<int>(MAX_WORKERS)
            );

        return 0;
    }

    void ThreadJob::removeWorker( std::uint32_t _id )
    {
        // 0 is both the refusal id from addWorker and the id of every free slot, so it is never
        // looked up.
        if( _id == 0 )
        {
            return;
        }

        for( WorkerDesc & desc : m_workers )
        {
            if( desc.id != _id )
            {
                continue;
            }

            ThreadWorkerInterfacePtr worker;

            {
                ThreadMutexScope lock( desc.mutex.get() );

                // A slot freed in the meantime, e.g. collected by _onUpdate, is left alone, so
                // onDone runs once per worker. A done worker is freed here without waiting for
                // collection.
                if( desc.state.load() != ETHREAD_WORKER_FREE )
                {
                    worker = std::move( desc.worker );
                    desc.id = 0;
                    desc.state.store( ETHREAD_WORKER_FREE );
                }
            }

            if( worker != nullptr )
            {
                // Called after the lock is released, on the caller's thread.
                worker->onDone( _id );

                return;
            }
        }
    }

    bool ThreadJob::_onMain()
    {
        ThreadServiceInterface * threadService = Helper::getService<ThreadServiceInterface>( m_serviceProvider );

        // Each pass visits every slot once and then sleeps m_sleepTime milliseconds, so a worker's
        // onWork runs at most once per pass.
        while( this->isCancel() == false )
        {
            for( WorkerDesc & desc : m_workers )
            {
                if( desc.state.load() != ETHREAD_WORKER_WORK )
                {
                    continue;
                }

                // Holding the lock across onWork makes removeWorker on this slot wait until the
                // current call returns.
                ThreadMutexScope lock( desc.mutex.get() );

                if( desc.state.load() != ETHREAD_WORKER_WORK )
                {
                    continue;
                }

                // A worker that returns false is not called again. It stays in its slot as done
                // until _onUpdate collects it.
                if( desc.worker->onWork( desc.id ) == false )
                {
                    desc.state.store( ETHREAD_WORKER_DONE );
                }
            }

            threadService->sleep( m_sleepTime );
        }

        return true;
    }

    void ThreadJob::_onUpdate()
    {
        // Runs on the main thread each update. It hands each done worker its onDone and frees its
        // slot for addWorker.
        for( WorkerDesc & desc : m_workers )
        {
            if( desc.state.load() != ETHREAD_WORKER_DONE )
            {
                continue;
            }

            ThreadWorkerInterfacePtr worker;
            std::uint32_t id = 0;

            {
                ThreadMutexScope lock( desc.mutex.get() );

                if( desc.state.load() == ETHREAD_WORKER_DONE )
                {
                    worker = std::move( desc.worker );
                    id = desc.id;
                    desc.id = 0;
                    desc.state.store( ETHREAD_WORKER_FREE );
                }
            }

            // Outside the lock: onDone may add or remove workers.
            if( worker != nullptr )
            {
                worker->onDone( id );
            }
        }
    }
}
