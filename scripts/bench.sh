#!/usr/bin/env bash
# Builds and runs the main job: the decoder benchmark on generated frames.
# Extra arguments go to varno_bench (--threads N, --kind K, --dest D, --frames F).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
# The same configuration as the tests, so switching between them rebuilds nothing.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
cmake --build build -j "$(nproc)"
build/bench/varno_bench "$@"
