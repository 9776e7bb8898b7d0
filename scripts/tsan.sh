#!/usr/bin/env bash
# Builds the threads test (8 threads decoding frames of every built routine
# against a one-thread reference) under ThreadSanitizer and runs it. It is a
# target of the tests' own build (`build`, as scripts/test.sh configures it):
# only the library's decode and colour sources and the test's own are
# compiled instrumented; the routine units come uninstrumented from that
# build (see tests/CMakeLists.txt), so after scripts/test.sh this is a small
# build. Prints the build's steps and the run's progress.
#   scripts/tsan.sh [threads=8] [rounds=40]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
dir=build
start=$(date +%s)
source scripts/release.sh
configure_release "$dir" >/dev/null
echo "tsan: building varno_threads_tsan in $dir"
cmake --build "$dir" --target varno_threads_tsan -j "${JOBS:-$(nproc)}"
built=$(date +%s)
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "$dir/tests/varno_threads_tsan" "${1:-8}" "${2:-40}"
echo "tsan: built in $((built - start)) s, ran in $(($(date +%s) - built)) s"
