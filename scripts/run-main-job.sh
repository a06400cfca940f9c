#!/usr/bin/env bash
# Sets up, builds the driver and runs the main job in a fresh state root.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${QUARTEN_BUILD:-$top/build}
"$top/scripts/setup.sh"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARTEN_SANITIZE=OFF -DQUARTEN_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
export QUARTEN_ROOT=${QUARTEN_ROOT:-$top/out/state}
rm -rf "$QUARTEN_ROOT"
mkdir -p "$QUARTEN_ROOT"
exec "$top/scripts/main-job.sh" "$build"
