#pragma once

#include "Host/Types.h"

// The platform's clocks. The performance counter counts nanoseconds of CLOCK_MONOTONIC, so its
// frequency is 1,000,000,000 and it is the same on every processor; the tick count is the same
// clock in milliseconds, wrapping at 2^32. Since both come from one clock they never drift apart.

BOOL QueryPerformanceCounter( LARGE_INTEGER * _count );
BOOL QueryPerformanceFrequency( LARGE_INTEGER * _frequency );

DWORD GetTickCount();

typedef struct _SYSTEMTIME
{
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
} SYSTEMTIME, * LPSYSTEMTIME;

// The local time of the system's time zone.
void GetLocalTime( LPSYSTEMTIME _time );
