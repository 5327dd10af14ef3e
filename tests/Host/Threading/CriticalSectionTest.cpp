/*
 * Checks three behaviours of critical sections. They are recursive for the owning thread but
 * refuse other threads until every entry is left. They keep the increments of four threads from
 * being lost. They can be initialised again after deletion. Helper threads run s_tryProc or
 * s_countProc on a Shared that the test owns and joins before reading.
 */
#include "Host/Threading/SynchApi.h"
#include "Host/Threading/ProcessThreadsApi.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
    struct Shared
    {
        CRITICAL_SECTION section;
        int counter = 0;
        // Starts at -1, which is neither TRUE nor FALSE, so a thread that never stored its result
        // shows up.
        std::atomic<BOOL> tried{-1};
    };

    unsigned s_tryProc( void * _argument )
    {
        Shared * shared = static_cast<Shared *>(_argument);

        BOOL taken = TryEnterCriticalSection( &shared->section );
        if( taken == TRUE )
        {
            // Leaves only when it entered, so the owner's entry count is not disturbed.
            LeaveCriticalSection( &shared->section );
        }

        shared->tried = taken;

        return 0;
    }

    BOOL s_tryOnOtherThread( Shared & _shared )
    {
        HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex( nullptr, 0, &s_tryProc, &_shared, 0, nullptr ));
        // Joining before the load makes tried hold this attempt's answer.
        WaitForSingleObject( thread, INFINITE );
        CloseHandle( thread );

        return _shared.tried.load();
    }

    TEST( CriticalSectionTest, RecursiveForItsOwnerOnly )
    {
        Shared shared;
        InitializeCriticalSection( &shared.section );

        EnterCriticalSection( &shared.section );
        EXPECT_EQ( TRUE, TryEnterCriticalSection( &shared.section ) );
        // Entered three times in all (Enter, TryEnter, Enter), so it takes three leaves to free
        // it: after two it is still held, and after the third another thread gets it.
        EnterCriticalSection( &shared.section );

        EXPECT_EQ( FALSE, s_tryOnOtherThread( shared ) );

        LeaveCriticalSection( &shared.section );
        LeaveCriticalSection( &shared.section );
        EXPECT_EQ( FALSE, s_tryOnOtherThread( shared ) );

        LeaveCriticalSection( &shared.section );
        EXPECT_EQ( TRUE, s_tryOnOtherThread( shared ) );

        DeleteCriticalSection( &shared.section );
    }

    unsigned s_countProc( void * _argument )
    {
        Shared * shared = static_cast<Shared *>(_argument);

        for( int i = 0; i != 20000; ++i )
        {
            EnterCriticalSection( &shared->section );
            ++shared->counter;
            LeaveCriticalSection( &shared->section );
        }

        return 0;
    }

    TEST( CriticalSectionTest, ExcludesOtherThreads )
    {
        Shared shared;
        InitializeCriticalSection( &shared.section );

        HANDLE threads[4];
        for( HANDLE & thread : threads )
        {
            thread = reinterpret_cast<HANDLE>(_beginthreadex( nullptr, 0, &s_countProc, &shared, 0, nullptr ));
        }

        for( HANDLE thread : threads )
        {
            WaitForSingleObject( thread, INFINITE );
            CloseHandle( thread );
        }

        // 4 × 20000 = 80000; any increment lost to an unguarded race would leave it lower.
        EXPECT_EQ( 4 * 20000, shared.counter );

        DeleteCriticalSection( &shared.section );
    }

    TEST( CriticalSectionTest, InitialisedAgainAfterDelete )
    {
        CRITICAL_SECTION section;

        for( int round = 0; round != 3; ++round )
        {
            InitializeCriticalSection( &section );
            EXPECT_EQ( TRUE, TryEnterCriticalSection( &section ) );
            LeaveCriticalSection( &section );
            DeleteCriticalSection( &section );
        }
    }
}
