/*
 * Checks threads started with _beginthreadex, using Probe. The thread blocks on go so a test can
 * observe it running, then records its id and nice value and signals done if one was given.
 * s_niceAfter sets a priority while the thread is still blocked, so the reading shows the change.
 * The tests cover starting and ending, closing the handle early, mapping priorities onto nice
 * values, refused arguments, and Sleep's minimum delay.
 */
#include "Host/Threading/ProcessThreadsApi.h"
#include "Host/Threading/SynchApi.h"

#include "Host/Kernel/ErrorHandlingApi.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>

#include <sys/resource.h>

namespace
{
    struct Probe
    {
        HANDLE go = nullptr;
        HANDLE done = nullptr;
        DWORD threadId = 0;
        int niceValue = 0;
    };

    unsigned s_probeProc( void * _argument )
    {
        Probe * probe = static_cast<Probe *>(_argument);

        WaitForSingleObject( probe->go, INFINITE );

        probe->threadId = GetCurrentThreadId();

        // On Linux this reads the calling thread's own nice value.
        probe->niceValue = getpriority( PRIO_PROCESS, 0 );

        if( probe->done != nullptr )
        {
            SetEvent( probe->done );
        }

        return 7;
    }

    TEST( HostThreadTest, RunsTheProcedureAndEnds )
    {
        Probe probe;
        probe.go = CreateEventA( nullptr, FALSE, FALSE, nullptr );

        unsigned threadId = 0;
        HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex( nullptr, 0, &s_probeProc, &probe, 0, &threadId ));
        ASSERT_NE( nullptr, thread );

        EXPECT_EQ( WAIT_TIMEOUT, WaitForSingleObject( thread, 0 ) );
        // The thread is blocked on go, so waits on its handle time out, even after 20 ms.
        EXPECT_EQ( WAIT_TIMEOUT, WaitForSingleObject( thread, 20 ) );

        SetEvent( probe.go );

        EXPECT_EQ( WAIT_OBJECT_0, WaitForSingleObject( thread, INFINITE ) );
        // Once the thread has ended, the handle stays signalled, so a later zero-time wait still
        // succeeds.
        EXPECT_EQ( WAIT_OBJECT_0, WaitForSingleObject( thread, 0 ) );

        // The id returned through the last argument is the one the thread itself sees.
        EXPECT_EQ( threadId, probe.threadId );
        EXPECT_NE( GetCurrentThreadId(), probe.threadId );
        EXPECT_EQ( GetCurrentThreadId(), GetCurrentThreadId() );

        EXPECT_EQ( TRUE, CloseHandle( thread ) );
        CloseHandle( probe.go );
    }

    TEST( HostThreadTest, ClosingTheHandleLeavesTheThreadRunning )
    {
        Probe probe;
        probe.go = CreateEventA( nullptr, FALSE, FALSE, nullptr );
        probe.done = CreateEventA( nullptr, FALSE, FALSE, nullptr );

        HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex( nullptr, 0, &s_probeProc, &probe, 0, nullptr ));
        // Closed before go is set: the thread must still run to its end and signal done.
        CloseHandle( thread );

        SetEvent( probe.go );
        EXPECT_EQ( WAIT_OBJECT_0, WaitForSingleObject( probe.done, 10000 ) );

        CloseHandle( probe.go );
        CloseHandle( probe.done );
    }

    int s_niceAfter( int _priority, BOOL * _result )
    {
        Probe probe;
        probe.go = CreateEventA( nullptr, FALSE, FALSE, nullptr );

        HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex( nullptr, 0, &s_probeProc, &probe, 0, nullptr ));
        *_result = SetThreadPriority( thread, _priority );

        // Released only after SetThreadPriority, so the nice value the thread reads reflects the
        // new priority.
        SetEvent( probe.go );
        WaitForSingleObject( thread, INFINITE );

        CloseHandle( thread );
        CloseHandle( probe.go );

        return probe.niceValue;
    }

    TEST( HostThreadTest, PriorityLowersTheThread )
    {
        errno = 0;
        const int processNice = getpriority( PRIO_PROCESS, 0 );

        // Each priority maps to an offset added to the process nice value: lowest +10, below
        // normal +5, normal 0. 7 is not a priority: it is refused and leaves the offset at 0.
        struct Case
        {
            int priority;
            BOOL result;
            int offset;
        } cases[] = {
            {THREAD_PRIORITY_LOWEST, TRUE, 10},
            {THREAD_PRIORITY_BELOW_NORMAL, TRUE, 5},
            {THREAD_PRIORITY_NORMAL, TRUE, 0},
            {7, FALSE, 0},
        };

        for( const Case & c : cases )
        {
            BOOL result = -1;
            int niceValue = s_niceAfter( c.priority, &result );

            EXPECT_EQ( c.result, result ) << c.priority;

            // Nice values stop at 19: a process nice of 12 with offset 10 gives 22, so 19 is
            // expected.
            int expected = processNice + c.offset > 19 ? 19 : processNice + c.offset;
            EXPECT_EQ( expected, niceValue ) << c.priority;
        }
    }

    TEST( HostThreadTest, RaisingIsAcceptedEvenWhenNotAllowed )
    {
        const int processNice = getpriority( PRIO_PROCESS, 0 );

        BOOL result = FALSE;
        int niceValue = s_niceAfter( THREAD_PRIORITY_TIME_CRITICAL, &result );

        // Raising reports success even where the process may not lower its nice value; the test
        // only asks that the nice value did not rise.
        EXPECT_EQ( TRUE, result );
        EXPECT_LE( niceValue, processNice );
    }

    TEST( HostThreadTest, RefusesWhatIsNotOffered )
    {
        errno = 0;
        SetLastError( ERROR_SUCCESS );
        // 4 as the creation flag is refused, reported through both errno (EINVAL) and the last
        // error.
        EXPECT_EQ( 0u, _beginthreadex( nullptr, 0, &s_probeProc, nullptr, 4, nullptr ) );
        EXPECT_EQ( EINVAL, errno );
        EXPECT_EQ( ERROR_INVALID_PARAMETER, GetLastError() );

        // A requested stack size of 65536 is refused, as is a null procedure.
        EXPECT_EQ( 0u, _beginthreadex( nullptr, 65536, &s_probeProc, nullptr, 0, nullptr ) );
        EXPECT_EQ( 0u, _beginthreadex( nullptr, 0, nullptr, nullptr, 0, nullptr ) );

        HANDLE event = CreateEventA( nullptr, FALSE, FALSE, nullptr );
        // An event handle cannot take a priority and fails with ERROR_INVALID_HANDLE.
        EXPECT_EQ( FALSE, SetThreadPriority( event, THREAD_PRIORITY_LOWEST ) );
        EXPECT_EQ( ERROR_INVALID_HANDLE, GetLastError() );
        CloseHandle( event );
    }

    TEST( HostThreadTest, SleepWaitsAtLeastItsTime )
    {
        auto start = std::chrono::steady_clock::now();
        Sleep( 20 );
        EXPECT_GE( std::chrono::steady_clock::now() - start, std::chrono::milliseconds( 20 ) );

        // A zero delay only has to return.
        Sleep( 0 );
    }
}
