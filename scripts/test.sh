#!/usr/bin/env bash
# Installs what is missing, then checks the tree four ways, headless:
#   1. built with g++ in build/ (or $DOVALINE_BUILD_DIR): every test;
#   2. built with clang, AddressSanitizer and UBSan in build-asan/: every test, leaks checked,
#      the first finding stops the program (benchmarks are not built there);
#   3. the fuzz programs, built in the same folder over the same instrumented libraries
#      (-DDOVALINE_FUZZ=ON), run once over their seed corpora (scripts/fuzz.sh);
#   4. built with clang and ThreadSanitizer in build-tsan/: only the test programs labelled
#      "threads" (tests/CMakeLists.txt), the first race stops the program.
# DOVALINE_JOBS sets the build and test parallelism (default: the number of cores). The builds go
# through ccache when it is installed (CMakeLists.txt), so a second run compiles little.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${DOVALINE_BUILD_DIR:-$top/build}
asan=${DOVALINE_ASAN_DIR:-$top/build-asan}
tsan=${DOVALINE_TSAN_DIR:-$top/build-tsan}
jobs=${DOVALINE_JOBS:-$(nproc)}
export DOVALINE_JOBS=$jobs

bash "$top/scripts/install-deps.sh"

# Nothing in a test run waits for a person or a display.
export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy
export ALSOFT_DRIVERS=null
export LIBGL_ALWAYS_SOFTWARE=1

echo "== g++: build and test"
DOVALINE_BUILD_DIR=$build bash "$top/scripts/build.sh"
(cd "$build" && ctest --output-on-failure --timeout 300 -j "$jobs")

echo "== clang with AddressSanitizer and UBSan: build and test"
# One build serves the tests and the fuzz programs: -DDOVALINE_FUZZ=ON instruments the whole tree
# with both sanitizers (-fno-sanitize-recover=all) and the fuzzer's coverage.
CC=clang CXX=clang++ DOVALINE_BUILD_DIR=$asan bash "$top/scripts/build.sh" \
  -DDOVALINE_FUZZ=ON -DDOVALINE_BUILD_BENCH=OFF
# The suites that open a window or a GL context (label "gl") load Mesa's driver, which leaks on
# its own and is unloaded before the leak report, so its frames cannot even be named for a
# suppression: those suites run with every check but the leak check.
(
  export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=1:detect_stack_use_after_return=1
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  export LSAN_OPTIONS=suppressions=$top/scripts/lsan.supp:print_suppressions=0
  cd "$asan"
  ctest --output-on-failure --timeout 600 -j "$jobs" -LE gl
  # The program's own runs are leak-checked all the same: with Mesa's driver preloaded it is
  # still loaded at the check, so what it keeps is reachable and only the engine's leaks show.
  mesa=/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so
  if [ -e "$mesa" ]; then
    ASAN_OPTIONS=detect_leaks=0:halt_on_error=1:abort_on_error=1 ctest --output-on-failure --timeout 600 -j "$jobs" -L gl -E '^ProgramTest\.'
    LD_PRELOAD="$mesa /lib/x86_64-linux-gnu/libEGL_mesa.so.0" ctest --output-on-failure --timeout 600 -R '^ProgramTest\.'
  else
    ASAN_OPTIONS=detect_leaks=0:halt_on_error=1:abort_on_error=1 ctest --output-on-failure --timeout 600 -j "$jobs" -L gl
  fi
)

echo "== fuzz programs over their seeds"
DOVALINE_FUZZ_DIR=$asan bash "$top/scripts/fuzz.sh"

echo "== clang with ThreadSanitizer: build and test what runs on more than one thread"
# The target tests-threads builds just the programs labelled "threads".
CC=clang CXX=clang++ cmake -S "$top" -B "$tsan" -G Ninja -DDOVALINE_TSAN=ON -DDOVALINE_BUILD_BENCH=OFF
cmake --build "$tsan" --parallel "$jobs" --target tests-threads
(
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$top/scripts/tsan.supp"
  cd "$tsan"
  ctest --output-on-failure --timeout 600 -j "$jobs" -L '^threads$'
)
