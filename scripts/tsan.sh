#!/usr/bin/env bash
# Builds the threads test (8 threads decoding frames of every built routine
# against a one-thread reference) under ThreadSanitizer with clang and runs
# it. Only that program and what it links are built; the generated routine
# units are compiled without instrumentation and at -O0 (see CMakeLists.txt), which keeps
# this build a fraction of the others.
#   scripts/tsan.sh [threads=8] [rounds=40]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
dir=build-tsan
start=$(date +%s)
cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" \
  -DVARNO_TSAN=ON -DVARNO_BUILD_BENCH=OFF -DVARNO_ROUTINE_OPTIONS=-O0 >/dev/null
cmake --build "$dir" --target varno_threads -j "${JOBS:-$(nproc)}" >"$dir/build.log" 2>&1 || {
  tail -n 40 "$dir/build.log"
  exit 1
}
built=$(date +%s)
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "$dir/tests/varno_threads" "${1:-8}" "${2:-40}"
echo "tsan: built in $((built - start)) s, ran in $(($(date +%s) - built)) s"
