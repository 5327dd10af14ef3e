#pragma once

// The run-time library's clock() as the engine was written against it: wall-clock milliseconds
// since the process started, 1,000 ticks a second. Named apart from the C library's own clock(),
// which counts processor time here.
#define RUNTIME_CLOCKS_PER_SEC 1000

long RuntimeClock();
