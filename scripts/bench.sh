#!/usr/bin/env bash
# The main job: builds the library and the decoder benchmark and runs it on
# generated frames. See usage below.
set -euo pipefail

usage() {
  cat <<'EOF'
usage: scripts/bench.sh [--all] [--json FILE] [varno_bench options]

Builds the library and varno_bench only (Release, in build-bench/, apart
from the tests' build) and runs the decoder benchmark on generated 1920x1080
frames, one row per case:

  by default (about a minute): '2vuy' from YCbCr8bv422 and 32 from RGB8bf
    (progressive), scalar routine and vector twin, on the natural, noisy and
    rough frames; the scalar routine of every other family into its most
    common destination; '2vuy' on 8 threads against one
  --all        every case of varno_bench (all families, destinations and
               twins, both scans; several minutes)
  --json FILE  also write the rows to FILE as JSON

The table gives per row ns per sample, MB/s of destination written, frames
per second and each twin's speed over its scalar routine: the two are timed
alternately in one process, round by round on the same frame, and the
column is the median of the rounds' ratios, with their range beside it.
Standard error shows what runs and, on a terminal, the case it is on. Other
options go to varno_bench (--kind STREAM, --dest FORMAT, --frames F,
--rounds R, --threads N, --host; `build-bench/bench/varno_bench --help`
explains them, the frames and the columns). Options are checked before
anything is built; exit status 2 refuses one. Installs what the build needs
first (scripts/deps.sh). JOBS sets the parallel compile jobs (default: the
processor count).
EOF
}

# Every option is checked before the dependency install and the build:
# varno_bench's against the list its parser is built from.
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/options.sh"
all=0
json=
args=()
while (($#)); do
  case $1 in
    -h|--help) usage; exit 0 ;;
    --all) all=1 ;;
    --json)
      [[ $# -ge 2 ]] || { echo "bench.sh: --json needs a value" >&2; exit 2; }
      json=$(realpath -m -- "$2")  # the caller's directory, not the one we move to
      shift ;;
    *) args+=("$1") ;;
  esac
  shift
done
check_bench_options bench.sh "${args[@]}" ${json:+--json "$json"}

cd "$root"
bash scripts/deps.sh
start=$(date +%s)
echo "bench.sh: building the library and varno_bench in build-bench/" >&2
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNO_BUILD_TESTS=OFF -DVARNO_BUILD_BENCH=ON >&2
cmake --build build-bench -j "${JOBS:-$(nproc)}" --target varno_bench >&2
echo "bench.sh: built in $(( $(date +%s) - start )) s" >&2

run=(build-bench/bench/varno_bench)
((all)) || run+=(--representative)
[[ -z $json ]] || run+=(--json "$json")
run+=("${args[@]}")
echo "bench.sh: running ${run[*]}" >&2
"${run[@]}"
echo "bench.sh: finished in $(( $(date +%s) - start )) s${json:+; rows written to $json}" >&2
