#include "Kernel/Thread/ThreadTask.h"

#include "Interface/Log/LogServiceInterface.h"
#include "Interface/Kernel/ServiceProviderInterface.h"
#include "Interface/Thread/ThreadServiceInterface.h"
#include "Interface/Thread/ThreadSystemInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/tessel/const_string.h"
#include "Foundation/tessel/const_string_holder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

namespace
{
    using namespace Tavik;

    // A thread name that lives as long as the program.
    class StaticNameHolder
        : public tessel::const_string_holder
    {
    public:
        explicit StaticNameHolder( const char * _text )
        {
            this->setup( _text, std::strlen( _text ), make_hash( _text, std::strlen( _text ) ), false );
        }

    protected:
        void releaseString() override
        {
        }

        void destroyString() override
        {
        }
    };

    // The kernel the thread service needs: provider, log, thread system, thread service.
    struct Kernel
    {
        Kernel()
        {
            bool successful = serviceCreateServiceProvider( &provider )
                && serviceCreateLogService( &logService )
                && provider->registerService( "LogService", logService )
                && serviceCreateThreadSystem( &threadSystem )
                && provider->registerService( "ThreadSystem", threadSystem )
                && threadSystem->initialize()
                && serviceCreateThreadService( &threadService )
                && provider->registerService( "ThreadService", threadService )
                && threadService->initialize( 16 );

            if( successful == false )
            {
                std::abort();
            }

            threadName = tessel::const_string( &holder );

            threadService->createThread( threadName, 0 );
        }

        ServiceProviderInterface * provider = nullptr;
        LogServiceInterface * logService = nullptr;
        ThreadSystemInterface * threadSystem = nullptr;
        ThreadServiceInterface * threadService = nullptr;

        StaticNameHolder holder{"BenchThread"};
        tessel::const_string threadName;
    };

    Kernel & s_kernel()
    {
        // Never torn down: the benchmark program ends with it.
        static Kernel * kernel = new Kernel();

        return *kernel;
    }

    // One empty task through its whole life: handed over (run on the caller), taken by the
    // worker (work step), completed on the main thread by the updates that follow.
    void BM_EmptyTaskRoundTrip( benchmark::State & _state )
    {
        Kernel & kernel = s_kernel();

        for( auto _ : _state )
        {
            ThreadTaskPtr task( new FactorableUnique<ThreadTask>() );

            kernel.threadService->addTask( kernel.threadName, task );

            while( task->isComplete() == false )
            {
                kernel.threadService->update();
            }
        }

        _state.SetItemsProcessed( _state.iterations() );
    }

    BENCHMARK( BM_EmptyTaskRoundTrip )->UseRealTime();

    // Empty tasks through a queue of 2 packets of up to 64, as the prefetcher uses it.
    void BM_EmptyTasksThroughAQueue( benchmark::State & _state )
    {
        Kernel & kernel = s_kernel();

        const int count = static_cast<int>(_state.range( 0 ));

        ThreadQueueInterfacePtr queue = kernel.threadService->createTaskQueue( kernel.threadName, 2, 64 );

        std::vector<ThreadTaskPtr> tasks;

        for( auto _ : _state )
        {
            tasks.clear();

            for( int index = 0; index != count; ++index )
            {
                ThreadTaskPtr task( new FactorableUnique<ThreadTask>() );
                queue->addTask( task );
                tasks.push_back( task );
            }

            // One thread runs the packets in turn: the last task completes last.
            while( tasks.back()->isComplete() == false || tasks.front()->isComplete() == false )
            {
                kernel.threadService->update();
            }
        }

        queue->cancel();
        kernel.threadService->update();

        _state.SetItemsProcessed( _state.iterations() * count );
    }

    BENCHMARK( BM_EmptyTasksThroughAQueue )->Arg( 1024 )->UseRealTime();
}

BENCHMARK_MAIN();
