#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer and UndefinedBehaviourSanitizer, and
# runs every test. QUARTEN_WERROR=ON makes warnings errors (CI sets it).
# The test build is compiled with clang, whose sanitizer build takes about
# half the processor time of gcc's (as is build-release.sh's); the main job's
# build keeps the default compiler.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${QUARTEN_TEST_BUILD:-$top/build-test}
"$top/scripts/setup.sh"
"$top/scripts/configure-clang.sh" "$build" -DCMAKE_BUILD_TYPE=Debug -DQUARTEN_SANITIZE=ON \
  -DQUARTEN_TESTS=ON -DQUARTEN_WERROR="${QUARTEN_WERROR:-OFF}"
cmake --build "$build" -j "$(nproc)"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 300
