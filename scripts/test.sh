#!/usr/bin/env bash
# Builds the library (shared) and its tests and runs them; then once more
# under AddressSanitizer + UndefinedBehaviorSanitizer (built with clang).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

# Runs a build's tests and prints CTest's summary; the full output of the
# tests that failed, and nothing of the others. The whole log stays in the
# build directory.
run_tests() {
  local dir=$1
  shift
  if "$@" ctest --test-dir "$dir" -j "$jobs" --no-tests=error >"$dir/ctest.log" 2>&1; then
    grep -E "tests passed|Total Test time" "$dir/ctest.log"
  else
    if grep -q "tests passed\|tests failed" "$dir/ctest.log"; then
      sed -n '/tests passed\|tests failed/,$p' "$dir/ctest.log"
    else  # no test ran at all: say why
      tail -n 20 "$dir/ctest.log"
      return 1
    fi
    echo "---- output of the failed tests ($dir/ctest.log has the whole run) ----"
    "$@" ctest --test-dir "$dir" --rerun-failed --output-on-failure || true
    return 1
  fi
}

source scripts/release.sh
configure_release build
cmake --build build -j "$jobs"
run_tests build

source scripts/sanitized.sh
configure_sanitized build-asan
cmake --build build-asan -j "$jobs"
run_tests build-asan env ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
