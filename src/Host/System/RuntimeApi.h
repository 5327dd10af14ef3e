#pragma once

#include "Host/Types.h"

// The C run time's shell command: the command goes to /bin/sh. The answer is the command's
// exit status, or -1 with errno set when it could not be run or did not exit.
int _wsystem( LPCWSTR _command );
