#!/usr/bin/env bash
# Builds the libFuzzer programs of fuzz/ with clang (address and undefined-behaviour sanitizers)
# in build-fuzz/ (or $DOVALINE_FUZZ_DIR) and runs them. A folder already configured with
# -DDOVALINE_FUZZ=ON keeps its settings (the test command's sanitizer build, which holds the test
# programs too); any other folder is configured for the fuzz programs alone.
#
#   scripts/fuzz.sh                     every program once over its seed corpus (seconds)
#   scripts/fuzz.sh 300                 every program fuzzes for 300 seconds
#   scripts/fuzz.sh 300 ZipFuzz IniFuzz only the programs named
#
# While fuzzing, DOVALINE_FUZZ_PARALLEL programs (default 1) run at once; inputs that found new
# paths go to build-fuzz/fuzz/found/NAME, failing inputs to build-fuzz/fuzz/crashes/, each
# program's output to build-fuzz/fuzz/logs/NAME.log. Replay one failing input with
#   build-fuzz/fuzz/.../NAME build-fuzz/fuzz/crashes/NAME-crash-...
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${DOVALINE_FUZZ_DIR:-$top/build-fuzz}
jobs=${DOVALINE_JOBS:-$(nproc)}
parallel=${DOVALINE_FUZZ_PARALLEL:-1}

seconds=0
if [ $# -gt 0 ] && [[ $1 =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
only=("$@")

if ! grep -qx 'DOVALINE_FUZZ:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
  CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DDOVALINE_FUZZ=ON \
    -DDOVALINE_BUILD_TESTS=OFF -DDOVALINE_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --parallel "$jobs"

# Headless, and every finding stops the program.
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

out=$build/fuzz
mkdir -p "$out/found" "$out/crashes" "$out/logs"

selected() {
  [ ${#only[@]} -eq 0 ] && return 0
  local n
  for n in "${only[@]}"; do [ "$n" = "$1" ] && return 0; done
  return 1
}

failed=()
pids=()
names=()

wait_one() {
  local pid=${pids[0]} name=${names[0]}
  pids=("${pids[@]:1}")
  names=("${names[@]:1}")
  if wait "$pid"; then
    echo "fuzz: $name clean"
  else
    echo "fuzz: $name FAILED (see $out/logs/$name.log)"
    failed+=("$name")
  fi
}

while read -r name program corpus; do
  [ -n "$name" ] || continue
  selected "$name" || continue
  log=$out/logs/$name.log
  if [ "$seconds" -eq 0 ]; then
    if "$program" -runs=0 -artifact_prefix="$out/crashes/$name-" "$corpus" >"$log" 2>&1; then
      echo "fuzz: $name: $(find "$corpus" -type f | wc -l) seeds clean"
    else
      echo "fuzz: $name FAILED over its seeds (see $log)"
      tail -n 30 "$log"
      failed+=("$name")
    fi
    continue
  fi

  mkdir -p "$out/found/$name"
  echo "fuzz: $name for ${seconds}s"
  "$program" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$out/crashes/$name-" "$out/found/$name" "$corpus" >"$log" 2>&1 &
  pids+=($!)
  names+=("$name")
  if [ ${#pids[@]} -ge "$parallel" ]; then
    wait_one
  fi
done <"$out/targets.txt"

while [ ${#pids[@]} -gt 0 ]; do
  wait_one
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: failed: ${failed[*]}"
  exit 1
fi
echo "fuzz: all clean"
