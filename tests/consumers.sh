#!/bin/sh
# Builds the example program as a C consumer of the installed library would:
# through pkg-config and through the CMake package, against the shared and
# the static library, and runs each build on a frame; and once more beside a
# file of the program's own functions named like exported ones; and through
# the README's own link lines and CMake project, as written.
#   consumers.sh BUILD_DIR SOURCE_DIR FRAME WIDTH HEIGHT WORK_DIR C_COMPILER
set -eu
build=$1 src=$2 frame=$3 width=$4 height=$5 work=$6 cc=$7
example=$src/examples/decode_file.c
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
pc=$(find "$prefix" -name varno.pc)
libdir=$(dirname "$(dirname "$pc")")
# A prefix holding only the static library, as a static-only install would.
static=$work/static
cp -R "$prefix" "$static"
find "$static" -name 'libvarno.so*' -exec rm {} +

fail() { echo "consumer check failed: $*" >&2; exit 1; }
# needs PROGRAM yes|no: whether the program loads libvarno.so.
needs() {
  if readelf -d "$1" | grep -q 'NEEDED.*libvarno'; then got=yes; else got=no; fi
  [ "$got" = "$2" ] || fail "$1 loads libvarno.so: $got, expected $2"
}
run() { "$1" "$frame" "$width" "$height" >/dev/null || fail "$1 did not decode the frame"; }

PKG_CONFIG_PATH=$(dirname "$pc") pkg-config --cflags --libs varno >"$work/flags"
# shellcheck disable=SC2046
"$cc" -o "$work/pc_shared" "$example" $(cat "$work/flags") -Wl,-rpath,"$libdir"
needs "$work/pc_shared" yes
run "$work/pc_shared"

spc=$(find "$static" -name varno.pc)
PKG_CONFIG_PATH=$(dirname "$spc") pkg-config --static --cflags --libs varno >"$work/static_flags"
# shellcheck disable=SC2046
"$cc" -o "$work/pc_static" "$example" $(cat "$work/static_flags")
needs "$work/pc_static" no
run "$work/pc_static"

# A program defining functions of its own named like exported ones decodes
# the same pixels: the library's calls bind to its own definitions, and a
# static link takes no library object that defines those names.
own=$src/tests/consumer/own_names.c
"$work/pc_shared" "$frame" "$width" "$height" "$work/expected.raw" >/dev/null || fail "pc_shared did not decode the frame"
# shellcheck disable=SC2046
"$cc" -o "$work/own_shared" "$example" "$own" $(cat "$work/flags") -Wl,-rpath,"$libdir" || fail "own_shared: link"
# shellcheck disable=SC2046
"$cc" -o "$work/own_static" "$example" "$own" $(cat "$work/static_flags") || fail "own_static: link"
for p in own_shared own_static; do
  "$work/$p" "$frame" "$width" "$height" "$work/$p.raw" >/dev/null || fail "$p did not decode the frame"
  cmp -s "$work/expected.raw" "$work/$p.raw" || fail "$p decoded other pixels"
done

cmake -S "$src/tests/consumer" -B "$work/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_COMPILER="$cc" -DEXAMPLE="$example" >"$work/cmake.log" 2>&1 || { cat "$work/cmake.log"; fail "configure"; }
cmake --build "$work/cmake" >>"$work/cmake.log" 2>&1 || { cat "$work/cmake.log"; fail "build"; }
needs "$work/cmake/decode_shared" yes
needs "$work/cmake/decode_static" no
run "$work/cmake/decode_shared"
run "$work/cmake/decode_static"
# The README's own link lines and CMake project, as written, on the example
# copied to app.c; only where the package is found differs (the README's
# install goes to /usr/local, which both find by default).
readme=$src/README.md
as_written=$work/readme
grep -E '^    cc app\.c ' "$readme" | sed 's/^    //' >"$work/readme_lines"
[ "$(wc -l <"$work/readme_lines")" = 2 ] || fail "expected the README's two link lines (cc app.c ...)"
while IFS= read -r line; do
  kind=${line##*# } kind=${kind%%:*}
  case $kind in shared|static) ;; *) fail "README link line without '# shared' or '# static': $line" ;; esac
  dir=$as_written/$kind
  mkdir -p "$dir"
  cp "$example" "$dir/app.c"
  (cd "$dir" && PKG_CONFIG_PATH=$(dirname "$pc") sh -c "${line%%#*}") || fail "README line: $line"
  if [ "$kind" = shared ]; then needs "$dir/a.out" yes; else needs "$dir/a.out" no; fi
  (LD_LIBRARY_PATH=$libdir && export LD_LIBRARY_PATH && run "$dir/a.out")
done <"$work/readme_lines"
project=$as_written/cmake
mkdir -p "$project"
cp "$example" "$project/app.c"
sed -n '/^```cmake$/,/^```$/p' "$readme" | sed '1d;$d' >"$project/CMakeLists.txt"
grep -q find_package "$project/CMakeLists.txt" || fail "the README has no CMake project"
{ cmake -S "$project" -B "$project/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_COMPILER="$cc" &&
  cmake --build "$project/build"; } >"$project/log" 2>&1 || { cat "$project/log"; fail "the README's CMake project"; }
needs "$project/build/app" no
run "$project/build/app"
echo "pkg-config and CMake package consumers, shared and static, with names of their own, and the README's link lines as written: built and ran"
