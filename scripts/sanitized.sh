# Configures the sanitized build that the tests and the fuzz target share:
# clang (its UndefinedBehaviorSanitizer also catches offsets applied to null
# pointers), AddressSanitizer + UndefinedBehaviorSanitizer and libFuzzer
# coverage on every object, at -O1, and the generated decode routines (and
# the few test units that compose the row decoder or writers themselves) at
# -O0 with the row decoder's steps left as calls (VARNO_INLINE empty): their
# hundreds of instrumented instantiations are the slowest step of CI; -O1
# halves it against -O2, -O0 takes a third of -O1, and the steps not forced
# inline a quarter of that again. lld links its large instrumented
# programs in about half the time of the default linker.
# One build serves both, so CI compiles the library twice, not three times.
#   source scripts/sanitized.sh; configure_sanitized DIR
#
# configure_sanitized_fast DIR: the same build but for the routines (and
# those test units), which keep the build's -O1 with the row decoder's steps
# forced inline, as the shipped library has them; still instrumented for
# coverage and both sanitizers. The fuzzer's decode modes run four times as
# many inputs a second there (each decodes six to seven times as fast), for
# about seven times the CPU time to compile: for long fuzzing runs, not CI.
configure_sanitized() {
  configure_instrumented "$1" '-O0;-DVARNO_INLINE='
}
configure_sanitized_fast() {
  configure_instrumented "$1" ''
}
# DIR ROUTINE_OPTIONS: the instrumented build both share.
configure_instrumented() {
  cmake -S . -B "$1" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" \
    -DVARNO_FUZZ=ON -DVARNO_BUILD_BENCH=OFF "-DVARNO_ROUTINE_OPTIONS=$2" \
    -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld
}
