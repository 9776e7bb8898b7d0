# Sourced by scripts/bench.sh and scripts/bench_compare.sh, which pass
# options on to varno_bench: checks them against bench/options.def, the list
# varno_bench's own parser is built from, before those scripts install or
# build anything (minutes on a fresh clone).
#   check_bench_options NAME ARGS...
# exits with status 2 and one line starting "NAME: " at the first option
# varno_bench would refuse for its name, the count of its values or a
# count's range, and at a --json file that cannot be written. The stream
# kinds and destinations, and which options go together, varno_bench checks
# before any case runs.
check_bench_options() {
  local who=$1 list name names max n
  shift
  list=$(dirname "${BASH_SOURCE[0]}")/options.def
  local -A values limit
  while IFS='|' read -r name names max; do
    read -ra n <<<"$names"
    values[$name]=${#n[@]}
    limit[$name]=$max
  done < <(sed -n 's/^VARNO_BENCH_OPTION("\([^"]*\)", "\([^"]*\)", \([0-9]*\))$/\1|\2|\3/p' "$list")
  if (( ${#values[@]} != $(grep -c '^VARNO_BENCH_OPTION' "$list") )); then
    echo "$who: cannot read every option of $list" >&2
    exit 2
  fi
  local reason
  while (($#)); do
    reason=
    if [[ -z ${values[$1]+set} ]]; then
      reason="unknown option '$1' ($who --help lists the options)"
    else
      n=${values[$1]}
      if (($# <= n)); then
        reason="$1 needs $( ((n == 1)) && echo a value || echo "$n values")"
      elif ((limit[$1])) && ! [[ $2 =~ ^[0-9]{1,7}$ && 10#$2 -ge 1 && 10#$2 -le ${limit[$1]} ]]; then
        reason="$1 takes a whole number from 1 to ${limit[$1]}, not '$2'"
      elif [[ $1 == --json ]] && ! (: >>"$2") 2>/dev/null; then
        # Opened for appending, which leaves a file that is there as it is.
        reason="cannot write $2"
      fi
    fi
    if [[ -n $reason ]]; then
      echo "$who: $reason" >&2
      exit 2
    fi
    shift "$((n + 1))"
  done
}
