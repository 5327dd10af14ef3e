/*
 * Answers the platform's timing calls from clock_gettime. The performance counter and the tick
 * count come from CLOCK_MONOTONIC, and the local calendar time comes from CLOCK_REALTIME converted
 * with localtime_r.
 */
#include "Host/Time/TimeApi.h"

#include <ctime>

namespace
{
    constexpr LONGLONG NANOSECONDS_PER_SECOND = 1000000000;

    LONGLONG s_monotonicNanoseconds()
    {
        struct timespec now;
        ::clock_gettime( CLOCK_MONOTONIC, &now );

        // tv_nsec stays below 10^9, so the sum is the time in nanoseconds; a signed 64-bit count
        // of nanoseconds lasts about 292 years.
        return static_cast<LONGLONG>(now.tv_sec) * NANOSECONDS_PER_SECOND + now.tv_nsec;
    }
}

BOOL QueryPerformanceCounter( LARGE_INTEGER * _count )
{
    if( _count == nullptr )
    {
        // A null pointer returns FALSE without setting a last error.
        return FALSE;
    }

    _count->QuadPart = s_monotonicNanoseconds();

    return TRUE;
}

BOOL QueryPerformanceFrequency( LARGE_INTEGER * _frequency )
{
    if( _frequency == nullptr )
    {
        return FALSE;
    }

    _frequency->QuadPart = NANOSECONDS_PER_SECOND;

    return TRUE;
}

DWORD GetTickCount()
{
    // The division gives whole milliseconds, and narrowing to DWORD keeps the low 32 bits, so the
    // count wraps about every 49.7 days.
    return static_cast<DWORD>(static_cast<ULONGLONG>(s_monotonicNanoseconds() / 1000000));
}

void GetLocalTime( LPSYSTEMTIME _time )
{
    if( _time == nullptr )
    {
        return;
    }

    struct timespec now;
    ::clock_gettime( CLOCK_REALTIME, &now );

    struct tm local = {};
    time_t seconds = now.tv_sec;
    ::localtime_r( &seconds, &local );

    // struct tm counts years from 1900 and months from 0, so 1900 and 1 are added. tm_wday already
    // counts Sunday as 0, as SYSTEMTIME does.
    _time->wYear = static_cast<WORD>(local.tm_year + 1900);
    _time->wMonth = static_cast<WORD>(local.tm_mon + 1);
    _time->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    _time->wDay = static_cast<WORD>(local.tm_mday);
    _time->wHour = static_cast<WORD>(local.tm_hour);
    _time->wMinute = static_cast<WORD>(local.tm_min);
    _time->wSecond = static_cast<WORD>(local.tm_sec);
    // The milliseconds come from the same clock reading as the seconds, so the fields agree.
    _time->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000);
}
