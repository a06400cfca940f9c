#!/usr/bin/env bash
# Configures a build folder with clang (Ninja), for the scripts whose builds
# are compiled with it (run-tests.sh, build-release.sh).
#
#   scripts/configure-clang.sh <build folder> <cmake arguments>...
#
# A build folder keeps the compiler it was first configured with. One made
# with another compiler (an earlier gcc build) is configured afresh: its
# cache, with whatever was given to its configure, starts over.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$1
shift
fresh=()
if [ -f "$build/CMakeCache.txt" ]; then
  compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
  if ! "$compiler" --version 2>/dev/null | grep -q clang; then
    echo "$(basename "$0"): $build was configured with ${compiler:-another compiler}; configuring it afresh with clang"
    fresh=(--fresh)
  fi
fi
CC=clang CXX=clang++ cmake "${fresh[@]}" -S "$top" -B "$build" -G Ninja "$@" >/dev/null
