#!/usr/bin/env bash
# Installs what the build, the tests and the benchmarks need (Debian).
set -euo pipefail
pkgs=(cmake ninja-build g++ clang lld libgtest-dev libbenchmark-dev pkg-config binutils)
missing=()
for p in "${pkgs[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
