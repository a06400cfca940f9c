#!/usr/bin/env bash
# Fails when a C++ source of the tree does not follow .clang-format; with
# --fix, formats them in place.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
mode=(--dry-run -Werror)
if [ "${1:-}" = "--fix" ]; then mode=(-i); fi
git ls-files --cached --others --exclude-standard '*.cpp' '*.h' |
  while IFS= read -r f; do [ -f "$f" ] && printf '%s\0' "$f"; done |
  xargs -0 -r clang-format "${mode[@]}"
