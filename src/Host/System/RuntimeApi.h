#pragma once

#include "Host/Types.h"

// The C run time's shell command: the command goes to /bin/sh. The answer is the command's
// exit status, or -1 with errno set when it could not be run or did not exit.
int _wsystem( LPCWSTR _command );

// The C run time's random numbers as the engine's games know them: 0 to RUNTIME_RAND_MAX, the
// same sequence for the same seed, one sequence for the whole program (main thread only): the
// program seeds it once at start-up, and the scripts and the playlist shuffle draw from it alike.
// Named apart from the C library's rand and srand, whose numbers differ.
#define RUNTIME_RAND_MAX 32767

int runtime_rand();
void runtime_srand( unsigned int _seed );
