#!/usr/bin/env bash
# Builds the libFuzzer target with clang (coverage, AddressSanitizer,
# UndefinedBehaviorSanitizer) and fuzzes the decode entry from a seed corpus
# the test encoder writes. Fails on the first crash; the input that crashed is
# left in build-asan/artifacts/ (the build the sanitized tests use too).
#   scripts/fuzz.sh [seconds=60] [processes=1]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
processes=${2:-1}
bash scripts/deps.sh

dir=build-asan
source scripts/sanitized.sh
configure_sanitized "$dir"
cmake --build "$dir" --target varno_fuzz -j "$(nproc)"

fuzzer="$dir/fuzz/varno_fuzz"
rm -rf $dir/seeds
"$fuzzer" --make-seeds $dir/seeds
mkdir -p $dir/corpus $dir/artifacts
args=($dir/corpus $dir/seeds -max_total_time="$seconds" -timeout=10
      -print_final_stats=1 -artifact_prefix=$dir/artifacts/)
if ((processes > 1)); then args+=(-fork="$processes"); fi
"$fuzzer" "${args[@]}"
