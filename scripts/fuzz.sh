#!/usr/bin/env bash
# Builds the libFuzzer target with clang (coverage, AddressSanitizer,
# UndefinedBehaviorSanitizer) and fuzzes each of its modes in turn (decode
# entries bounded and exported, sizes, checkers, pixel formats, image
# descriptions) from the corpus kept in fuzz/corpus/ and seeds the test
# encoder writes, as many modes at once as there are cores. Prints one
# summary line per mode; fails when a mode crashed, the input left in the
# build's artifacts/ folder.
#   scripts/fuzz.sh [--fast-build|--shared-build] [seconds per mode=12] [processes=1] [mode...]
# Runs of up to 12 s a mode (CI's smoke run) use build-asan/, the build the
# sanitized tests share, whose routines are compiled at -O0 to save CI time;
# longer runs use build-fuzz/, instrumented alike but with the routines
# optimised as shipped, where the decode modes run four times as many inputs
# a second. --fast-build or --shared-build picks one whatever the seconds.
# MERGE=1 merges what a run found into fuzz/corpus/ (minimized), after long runs.
set -euo pipefail
cd "$(dirname "$0")/.."
all_modes=(bounded exported sizes checkers pixel-formats descriptions)
refuse() { echo "fuzz.sh: $*" >&2; exit 2; }
build=
case ${1:-} in
  --fast-build) build=fast; shift ;;
  --shared-build) build=shared; shift ;;
  -*) refuse "unknown option '$1' (options: --fast-build, --shared-build)" ;;
esac
seconds=${1:-12}
processes=${2:-1}
shift $(( $# < 2 ? $# : 2 ))
modes=("$@")
if ((${#modes[@]} == 0)); then modes=("${all_modes[@]}"); fi
# Checked before anything is installed or built.
whole() { [[ $1 =~ ^[1-9][0-9]{0,6}$ ]]; }
whole "$seconds" || refuse "seconds per mode must be a whole number from 1, not '$seconds'"
whole "$processes" || refuse "processes must be a whole number from 1, not '$processes'"
whole "${FUZZ_JOBS:-1}" || refuse "FUZZ_JOBS must be a whole number from 1, not '$FUZZ_JOBS'"
for mode in "${modes[@]}"; do
  [[ " ${all_modes[*]} " == *" $mode "* ]] || refuse "unknown mode '$mode' (modes: ${all_modes[*]})"
done
if [[ -z $build ]]; then build=$( ((seconds > 12)) && echo fast || echo shared); fi
bash scripts/deps.sh

source scripts/sanitized.sh
if [[ $build == fast ]]; then
  dir=build-fuzz
  configure_sanitized_fast "$dir" >/dev/null
  about="build-fuzz, routines optimised"
else
  dir=build-asan
  configure_sanitized "$dir" >/dev/null
  about="build-asan, shared with the sanitized tests, routines at -O0"
fi
cmake --build "$dir" --target varno_fuzz -j "$(nproc)"

fuzzer="$dir/fuzz/varno_fuzz"
rm -rf $dir/seeds
"$fuzzer" --make-seeds $dir/seeds >/dev/null
mkdir -p $dir/artifacts
# Each mode fuzzes in a process of its own (or -fork PROCESSES), as many
# modes at once as there are cores (FUZZ_JOBS), each for SECONDS: a mode's
# run is bounded by time, so running them side by side on idle cores gives
# each the executions it would get alone, in a fraction of the wall time.
# libFuzzer's default (entropic) scheduling spends most of a decode mode's
# time on its own bookkeeping of rare features, which grows with the
# hundreds of thousands this target has: without it the decode modes run
# three to six times as many inputs and reach more coverage in 4 and 10
# minutes.
run_mode() {
  local mode=$1 corpus=$dir/corpus/$1 log=$dir/fuzz-$1.log s=0
  mkdir -p "$corpus" "fuzz/corpus/$mode"
  local args=(--mode="$mode" "$corpus" "fuzz/corpus/$mode" "$dir/seeds/$mode" -max_total_time="$seconds" -timeout=10
              -entropic=0 -print_final_stats=1 -artifact_prefix=$dir/artifacts/)
  if ((processes > 1)); then args+=(-fork="$processes"); fi
  "$fuzzer" "${args[@]}" >"$log" 2>&1 || s=$?
  echo "$s" >"$dir/fuzz-$mode.status"
}
jobs=${FUZZ_JOBS:-$(( $(nproc) / processes > 0 ? $(nproc) / processes : 1 ))}
echo "fuzz: ${#modes[@]} mode(s), ${seconds}s each, $jobs at a time, in $about"
running=0
for mode in "${modes[@]}"; do
  rm -f "$dir/fuzz-$mode.status"
  run_mode "$mode" &
  if (( ++running >= jobs )); then wait -n || true; running=$((running - 1)); fi
done
wait
# The fuzzer's progress lines went to a log per mode; one line of each
# (executions, coverage) is printed, the end of a log only where it failed.
status=0
for mode in "${modes[@]}"; do
  log=$dir/fuzz-$mode.log
  s=$(cat "$dir/fuzz-$mode.status" 2>/dev/null || echo 1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 | sed -E 's/ +/ /g' || true)
  echo "fuzz $mode: ${seconds}s on $processes process(es): ${last:-no status line}"
  if ((s != 0)); then
    echo "---- $mode: fuzzer failed with status $s; the end of its log ($log) ----"
    tail -n 60 "$log"
    status=$s
    continue
  fi
  if [[ ${MERGE:-0} == 1 ]]; then
    corpus=$dir/corpus/$mode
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
