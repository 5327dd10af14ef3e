/*
 * Answers the calls for the current process and thread, and translates affinity masks to and from
 * Linux CPU sets. The current process and the current thread are named by two fixed pseudo handle
 * values, and the affinity calls accept only those. Masks and cpu_set_t are converted bit by bit
 * over the first MASK_BITS processors only.
 */
#include "Host/Threading/ProcessApi.h"

#include "Host/Kernel/ErrorHandlingApi.h"

#include <cerrno>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace
{
    // Values no real handle takes, as the platform's own pseudo handles.
    HANDLE const s_currentProcess = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));
    HANDLE const s_currentThread = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2));

    // The number of bits in a ULONG_PTR, for example 64 on a 64-bit build.
    constexpr int MASK_BITS = static_cast<int>(sizeof( ULONG_PTR ) * 8);

    // Processors numbered at or beyond MASK_BITS are left out of the mask even when they are in
    // the set.
    ULONG_PTR s_maskFromSet( const cpu_set_t & _set )
    {
        ULONG_PTR mask = 0;
        for( int cpu = 0; cpu != MASK_BITS; ++cpu )
        {
            if( CPU_ISSET( cpu, &_set ) )
            {
                mask |= ULONG_PTR( 1 ) << cpu;
            }
        }

        return mask;
    }
}

HANDLE GetCurrentProcess()
{
    return s_currentProcess;
}

HANDLE GetCurrentThread()
{
    return s_currentThread;
}

DWORD GetCurrentProcessId()
{
    return static_cast<DWORD>(::getpid());
}

BOOL GetProcessAffinityMask( HANDLE _process, ULONG_PTR * _processMask, ULONG_PTR * _systemMask )
{
    if( _process != s_currentProcess || _processMask == nullptr || _systemMask == nullptr )
    {
        SetLastError( ERROR_INVALID_PARAMETER );

        return FALSE;
    }

    cpu_set_t set;
    CPU_ZERO( &set );

    // A pid of 0 asks for the calling thread's set.
    if( ::sched_getaffinity( 0, sizeof( set ), &set ) != 0 )
    {
        SetLastError( HostErrorFromErrno( errno ) );

        return FALSE;
    }

    *_processMask = s_maskFromSet( set );

    // This counts configured processors, not online ones. For example, 8 gives (1 << 8) - 1 =
    // 0xFF. A count of MASK_BITS or more would shift past the width of the mask, so all bits are
    // set instead.
    long processors = ::sysconf( _SC_NPROCESSORS_CONF );
    *_systemMask = processors >= MASK_BITS ? ~ULONG_PTR( 0 ) : (ULONG_PTR( 1 ) << processors) - 1;

    return TRUE;
}

ULONG_PTR SetThreadAffinityMask( HANDLE _thread, ULONG_PTR _mask )
{
    if( _thread != s_currentThread || _mask == 0 )
    {
        SetLastError( ERROR_INVALID_PARAMETER );

        return 0;
    }

    cpu_set_t previous;
    CPU_ZERO( &previous );

    // The old set is read first so that it can be answered after the change.
    if( ::pthread_getaffinity_np( ::pthread_self(), sizeof( previous ), &previous ) != 0 )
    {
        SetLastError( ERROR_INVALID_PARAMETER );

        return 0;
    }

    cpu_set_t set;
    CPU_ZERO( &set );
    for( int cpu = 0; cpu != MASK_BITS; ++cpu )
    {
        if( (_mask >> cpu) & 1 )
        {
            CPU_SET( cpu, &set );
        }
    }

    // pthread_setaffinity_np returns the error number instead of setting errno, so the result
    // itself is translated.
    int error = ::pthread_setaffinity_np( ::pthread_self(), sizeof( set ), &set );
    if( error != 0 )
    {
        SetLastError( HostErrorFromErrno( error ) );

        return 0;
    }

    // Answers the mask from before the change.
    return s_maskFromSet( previous );
}
