#!/usr/bin/env bash
# Builds the libFuzzer target with clang (coverage, AddressSanitizer,
# UndefinedBehaviorSanitizer) and fuzzes the decode entry from a seed corpus
# the test encoder writes. Fails on the first crash; the input that crashed is
# left in build-fuzz/artifacts/.
#   scripts/fuzz.sh [seconds=60] [processes=1]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
processes=${2:-1}
bash scripts/deps.sh

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" -DVARNO_FUZZ=ON \
  -DVARNO_BUILD_TESTS=OFF -DVARNO_BUILD_BENCH=OFF \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
cmake --build build-fuzz --target varno_fuzz -j "$(nproc)"

fuzzer=build-fuzz/fuzz/varno_fuzz
rm -rf build-fuzz/seeds
"$fuzzer" --make-seeds build-fuzz/seeds
mkdir -p build-fuzz/corpus build-fuzz/artifacts
args=(build-fuzz/corpus build-fuzz/seeds -max_total_time="$seconds" -timeout=10
      -print_final_stats=1 -artifact_prefix=build-fuzz/artifacts/)
if ((processes > 1)); then args+=(-fork="$processes"); fi
"$fuzzer" "${args[@]}"
