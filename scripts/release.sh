# Configures the tests' Release build (shared library, tests and benchmarks),
# which scripts/test.sh builds and scripts/tsan.sh adds its ThreadSanitizer
# program to.
#   source scripts/release.sh; configure_release DIR
# DIR may have been configured before by other hands (the README's install
# line uses build/ with the tests off): every setting this build depends on
# is given explicitly, so a cached value never wins, and each one that
# differed is named on standard error. A cache made by another generator
# cannot be reconfigured with Ninja; it is removed, and said so.
configure_release() {
  local dir=$1 cache=$1/CMakeCache.txt
  local settings=(CMAKE_BUILD_TYPE=Release BUILD_SHARED_LIBS=ON VARNO_BUILD_TESTS=ON
                  VARNO_BUILD_BENCH=ON VARNO_SANITIZE=OFF VARNO_FUZZ=OFF VARNO_TSAN=OFF
                  VARNO_ROUTINE_OPTIONS=)
  if [[ -f $cache ]]; then
    local generator
    generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$cache")
    if [[ $generator != Ninja ]]; then
      echo "release build $dir: configured for '$generator', not Ninja; configuring it afresh" >&2
      rm -rf "$cache" "$dir/CMakeFiles"
    fi
  fi
  if [[ -f $cache ]]; then
    local s name want had
    for s in "${settings[@]}"; do
      name=${s%%=*} want=${s#*=}
      had=$(sed -n "s/^$name:[A-Z]*=//p" "$cache")
      if grep -q "^$name:" "$cache" && [[ $had != "$want" ]]; then
        echo "release build $dir: $name was '$had' in its cache; setting '$want'" >&2
      fi
    done
  fi
  cmake -S . -B "$dir" -G Ninja "${settings[@]/#/-D}"
}
