#!/usr/bin/env bash
# Fails when a C++ source of the tree does not follow .clang-format; with
# --fix, formats them in place. Files given after the options are checked
# instead of the whole tree (those that are not C++ sources or no longer
# exist are passed over).
#   scripts/check-format.sh [--fix] [file...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
mode=(--dry-run -Werror)
if [ "${1:-}" = "--fix" ]; then
  mode=(-i)
  shift
fi
if [ $# -gt 0 ]; then
  printf '%s\n' "$@"
else
  git ls-files --cached --others --exclude-standard '*.cpp' '*.h'
fi |
  while IFS= read -r f; do
    case "$f" in
      *.cpp | *.h) if [ -f "$f" ]; then printf '%s\0' "$f"; fi ;;
    esac
  done |
  xargs -0 -r clang-format "${mode[@]}"
