#!/usr/bin/env bash
# Compares the decoder at a git revision with the working tree's, in one
# process: see usage below.
set -euo pipefail

usage() {
  cat <<'EOF'
usage: scripts/bench_compare.sh REV [varno_bench arguments]

Builds the shared library at git revision REV (a commit, branch or tag) and
the working tree's library and varno_bench (Release, only those targets, in
build-compare/), then runs `varno_bench --compare OLD NEW`: one process
loads both libraries and times them on the same generated frames, the two
alternating round by round, so the noise of a busy machine falls on both.
Per case it prints each side's median ns per sample and the new library's
speed over the old one's (median of the rounds, lowest-highest). Where
valgrind is installed, a second run under callgrind prints the instructions
per sample of one decode on each side (which machine noise does not change).

The arguments select and size the cases: --kind STREAM, --dest FORMAT,
--representative (the main job's set), --frames F (per library and round,
default 10), --rounds R (default 11);
`varno_bench --help` lists them and the frames. Examples:

  scripts/bench_compare.sh main --kind YCbCr8bv422p --dest 2vuy
  scripts/bench_compare.sh HEAD~3 --dest 32 --rounds 21

The revision's build is kept in build-compare/rev-COMMIT and reused.
Environment: JOBS (parallel compile jobs, default the processor count),
NO_CALLGRIND=1 skips the callgrind run. Exit status: 1 when a case's decodes
differ between the two libraries (bytes, result or read position), 2 on a
build or argument failure.
EOF
}

case "${1:-}" in
  -h|--help) usage; exit 0 ;;
  ''|-*) usage >&2; exit 2 ;;
esac
rev=$1
shift

root=$(cd "$(dirname "$0")/.." && pwd)
# The arguments are checked before the two builds.
source "$root/bench/options.sh"
check_bench_options bench_compare "$@"
sha=$(git -C "$root" rev-parse --verify --quiet "$rev^{commit}") || {
  echo "bench_compare: '$rev' is not a revision of $root" >&2
  exit 2
}
out=$root/build-compare
jobs=${JOBS:-$(nproc)}
mkdir -p "$out"

# Configures and builds only the given targets, quietly; the log is shown
# when something fails.
build() {
  local src=$1 dir=$2 bench=$3 log=$2.log
  shift 3
  if ! { cmake -S "$src" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
           -DVARNO_BUILD_TESTS=OFF -DVARNO_BUILD_BENCH="$bench" &&
         cmake --build "$dir" -j "$jobs" --target "$@"; } >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "bench_compare: building $src failed (the whole log: $log)" >&2
    exit 2
  fi
}

# The revision's tree, exported once per commit (an interrupted export is redone).
old=$out/rev-${sha:0:12}
if [[ ! -f $old/exported ]]; then
  rm -rf "$old"
  mkdir -p "$old/src"
  git -C "$root" archive "$sha" | tar -x -C "$old/src"
  touch "$old/exported"
fi
echo "bench_compare: building the library at $rev (${sha:0:12}) in $old/build" >&2
build "$old/src" "$old/build" OFF varno
echo "bench_compare: building the working tree's library and varno_bench in $out/work" >&2
build "$root" "$out/work" ON varno varno_bench

bench=$out/work/bench/varno_bench
libs=("$old/build/libvarno.so" "$out/work/libvarno.so")
echo "bench_compare: old = $rev (${sha:0:12}), new = the working tree$(git -C "$root" diff --quiet HEAD || echo ' (with uncommitted changes)')" >&2
status=0
"$bench" --compare "${libs[@]}" "$@" || status=$?
[[ $status -le 1 ]] || exit "$status"

if [[ ${NO_CALLGRIND:-0} != 1 ]] && command -v valgrind >/dev/null; then
  echo "bench_compare: counting instructions under callgrind (one decode per case and side)" >&2
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  # Only the decodes are instrumented: varno_bench switches callgrind on
  # around each and dumps its count labelled "CASE OLD|NEW SAMPLES".
  valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$tmp/cg" \
    "$bench" --compare "${libs[@]}" "$@" >"$tmp/log" 2>&1 || {
    tail -n 20 "$tmp/log" >&2
    echo "bench_compare: the callgrind run failed" >&2
    exit 2
  }
  echo
  echo "instructions per sample (callgrind, one decode)"
  printf '%-36s %8s %8s %8s\n' case old new new/old
  n=1
  while [[ -f $tmp/cg.$n ]]; do
    f=$tmp/cg.$n
    n=$((n + 1))
    awk '/^desc: Trigger: Client Request: / { sub(/^desc: Trigger: Client Request: /, ""); label = $0 }
         /^(summary|totals):/ { total = $2 }
         END { if (label != "") print label, total }' "$f"
  done | awk '{ ips = $4 / $3; if ($2 == "OLD") o[$1] = ips; else n[$1] = ips; if (!($1 in seen)) { seen[$1] = 1; order[++k] = $1 } }
              END { for (i = 1; i <= k; ++i) { c = order[i]; printf "%-36s %8.2f %8.2f %7.3fx\n", c, o[c], n[c], n[c] / o[c] } }'
fi
exit "$status"
