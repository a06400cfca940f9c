#!/usr/bin/env bash
# Sets up and builds the Release tree build-rel/ with the tests and the
# benchmarks, compiled with clang: the tools photo-page.sh times, the
# benchmark programs (build-rel/benchmarks/) and the test programs built
# optimised. --test runs the tests too.
#
#   scripts/build-release.sh [--test]
#
# clang compiles the tree in about half the time gcc takes, and with it the
# precompiled headers and the test sources compiled together are on (see
# CMakeLists.txt). A build-rel/ configured earlier with another compiler
# (gcc, the default) is configured afresh (configure-clang.sh).
# QUARTEN_REL_BUILD names another folder; QUARTEN_WERROR=ON makes warnings
# errors.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${QUARTEN_REL_BUILD:-$top/build-rel}
test=0
while (($#)); do
  case $1 in
    --test) test=1; shift ;;
    *) echo "usage: $0 [--test]" >&2; exit 2 ;;
  esac
done
"$top/scripts/setup.sh"
"$top/scripts/configure-clang.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DQUARTEN_SANITIZE=OFF \
  -DQUARTEN_TESTS=ON -DQUARTEN_BENCH=ON -DQUARTEN_WERROR="${QUARTEN_WERROR:-OFF}"
cmake --build "$build" -j "$(nproc)"
if ((test)); then
  cd "$build"
  ctest --output-on-failure -j "$(nproc)" --timeout 300
fi
