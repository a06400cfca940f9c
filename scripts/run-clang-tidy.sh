#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the project's own
# sources (not the tests), using the compile commands of a build folder
# (configured by run-tests.sh, or configured here). Any finding fails.
#   scripts/run-clang-tidy.sh [build folder] [file or folder...]
# QUARTEN_JOBS sets the number of parallel runs (default: all processors).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-test}
shift || true
tidy=$(command -v run-clang-tidy || command -v run-clang-tidy-14 || true)
if [ -z "$tidy" ]; then
  echo "run-clang-tidy.sh: run-clang-tidy not found (apt-get install clang-tidy)" >&2
  exit 2
fi
if [ ! -f "$build/compile_commands.json" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUARTEN_TESTS=ON >/dev/null
fi
# Generated sources (resources compiled into C++) must exist for their
# includes to resolve.
jobs=${QUARTEN_JOBS:-$(nproc)}
cmake --build "$build" -j "$jobs" >/dev/null
cd "$top"
if [ $# -eq 0 ]; then
  set -- platform common render jpeg resources uicore uiproc ddproc tools
fi
files=()
for path in "$@"; do
  if [ -d "$path" ]; then
    while IFS= read -r f; do files+=("$top/$f"); done < <(git ls-files "$path" | grep '\.cpp$')
  else
    files+=("$top/$path")
  fi
done
# The sources of the test build start from headers the compiler
# precompiled, which clang-tidy cannot read (gcc's) or reads only while they
# match the sources (clang's); its commands go to clang-tidy without them.
commands=$(mktemp -d)
trap 'rm -rf "$commands"' EXIT
sed -E -e 's# -Winvalid-pch -include [^ "]*cmake_pch\.hxx##g' \
  -e 's# -Winvalid-pch -Xclang -include-pch -Xclang [^ "]*cmake_pch\.hxx\.pch -Xclang -include -Xclang [^ "]*cmake_pch\.hxx##g' \
  "$build/compile_commands.json" >"$commands/compile_commands.json"
"$tidy" -quiet -p "$commands" -j "$jobs" "${files[@]}"
