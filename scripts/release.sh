# Configures the tests' Release build (shared library, tests and benchmarks),
# which scripts/test.sh builds and scripts/tsan.sh adds its ThreadSanitizer
# program to.
#   source scripts/release.sh; configure_release DIR
configure_release() {
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
}
