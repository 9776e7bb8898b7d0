#!/usr/bin/env bash
# Builds the libFuzzer target with clang (coverage, AddressSanitizer,
# UndefinedBehaviorSanitizer) and fuzzes each of its modes in turn (decode
# entries bounded and exported, sizes, checkers, pixel formats, image
# descriptions) from the corpus kept in fuzz/corpus/ and seeds the test
# encoder writes. Prints one summary line per mode; fails on the first
# crash, the input left in build-asan/artifacts/ (the build the sanitized
# tests use too).
#   scripts/fuzz.sh [seconds per mode=12] [processes=1] [mode...]
# MERGE=1 merges what a run found into fuzz/corpus/ (minimized), after long runs.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-12}
processes=${2:-1}
shift $(( $# < 2 ? $# : 2 ))
modes=("$@")
if ((${#modes[@]} == 0)); then modes=(bounded exported sizes checkers pixel-formats descriptions); fi
bash scripts/deps.sh

dir=build-asan
source scripts/sanitized.sh
configure_sanitized "$dir" >/dev/null
cmake --build "$dir" --target varno_fuzz -j "$(nproc)"

fuzzer="$dir/fuzz/varno_fuzz"
rm -rf $dir/seeds
"$fuzzer" --make-seeds $dir/seeds >/dev/null
mkdir -p $dir/artifacts
status=0
for mode in "${modes[@]}"; do
  corpus=$dir/corpus/$mode
  mkdir -p "$corpus" "fuzz/corpus/$mode"
  args=(--mode="$mode" "$corpus" "fuzz/corpus/$mode" "$dir/seeds/$mode" -max_total_time="$seconds" -timeout=10
        -print_final_stats=1 -artifact_prefix=$dir/artifacts/)
  if ((processes > 1)); then args+=(-fork="$processes"); fi
  # The fuzzer's progress lines go to a log; one line of it (executions,
  # coverage) is printed, the end of the log only when it failed.
  log=$dir/fuzz-$mode.log
  s=0
  "$fuzzer" "${args[@]}" >"$log" 2>&1 || s=$?
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 | sed -E 's/ +/ /g' || true)
  echo "fuzz $mode: ${seconds}s on $processes process(es): ${last:-no status line}"
  if ((s != 0)); then
    echo "---- $mode: fuzzer failed with status $s; the end of its log ($log) ----"
    tail -n 60 "$log"
    status=$s
    break
  fi
  if [[ ${MERGE:-0} == 1 ]]; then
    mkdir -p $dir/merged
    rm -rf "$dir/merged/$mode" && mkdir -p "$dir/merged/$mode"
    "$fuzzer" --mode="$mode" -merge=1 "$dir/merged/$mode" "fuzz/corpus/$mode" "$corpus" >"$dir/merge-$mode.log" 2>&1
    rm -rf "fuzz/corpus/$mode" && mv "$dir/merged/$mode" "fuzz/corpus/$mode"
    echo "fuzz $mode: corpus merged into fuzz/corpus/$mode: $(ls "fuzz/corpus/$mode" | wc -l) inputs, $(du -sk "fuzz/corpus/$mode" | cut -f1) KB"
  fi
done
findings=$(find $dir/artifacts -type f | wc -l)
echo "fuzz: $findings finding(s) in $dir/artifacts"
exit "$status"
