#pragma once

// Every quillet file reaches the interpreter through this header, so that sizes passed with "#"
// formats are Py_ssize_t everywhere.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
