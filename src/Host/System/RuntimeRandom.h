#pragma once

// The run-time library's random numbers as the engine was written against them: a linear
// congruential generator whose values run from 0 to 32767 and whose sequence for a seed is the
// one that run time gave. Named apart from the C library's own rand(), whose range and sequence
// differ here. One sequence for the whole process, as there; main thread only.
#define RUNTIME_RAND_MAX 0x7fff

void RuntimeSrand( unsigned int _seed );
int RuntimeRand();
