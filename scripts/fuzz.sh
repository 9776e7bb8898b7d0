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
# The fuzzer's progress lines go to a log; the summary (executions, coverage,
# findings) is printed at the end, the whole log only when it failed.
log=$dir/fuzz.log
status=0
"$fuzzer" "${args[@]}" >"$log" 2>&1 || status=$?
last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
findings=$(find $dir/artifacts -type f | wc -l)
echo "fuzz: ${seconds}s on $processes process(es): ${last:-no status line}"
grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added)' "$log" || true
echo "fuzz: $findings finding(s) in $dir/artifacts; full log: $log"
if ((status != 0)); then
  echo "---- fuzzer failed with status $status; the end of its log ----"
  tail -n 80 "$log"
  exit "$status"
fi
