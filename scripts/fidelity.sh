#!/usr/bin/env bash
# Printed page equals drawn page: prints the sample document through the
# driver (the main job) with the graphics engine's own drawing of each page
# beside the job, renders the job with an independent PCL XL interpreter at
# the same resolution, and compares the two page by page (one line a page).
#
#   scripts/fidelity.sh [--dpi N] [--tolerance N] [--target PERCENT]
#
# Everything lands in out/fidelity/: state/ (the state root and the job),
# drawn/ and printed/ (page-001.png...), diff/ (diff-001.png...: grey where
# the pages agree, red where the print is lighter, blue where it is darker,
# orange where only the colour differs). The interpreter is GhostPCL's gpcl6,
# through scripts/render-job.sh (which says how to build it when it is
# missing); it is built outside the project and the tests never need it.
# Exit status: 0 every page at or above the target, 1 a page below it or
# missing, 2 a step failed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${QUARTEN_BUILD:-$top/build}
dpi=100 tolerance=24 target=99
while (($#)); do
  case $1 in
    --dpi) dpi=$2; shift 2 ;;
    --tolerance) tolerance=$2; shift 2 ;;
    --target) target=$2; shift 2 ;;
    *) echo "usage: $0 [--dpi N] [--tolerance N] [--target PERCENT]" >&2; exit 2 ;;
  esac
done
render=$top/scripts/render-job.sh
"$render" --check >/dev/null || exit 2
"$top/scripts/setup.sh"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target mainjob pagecompare >/dev/null
out=$top/out/fidelity
rm -rf "$out"
mkdir -p "$out/state"
export QUARTEN_ROOT=$out/state
"$build/bin/mainjob" --reference "$out/drawn" --dpi "$dpi" --copy-to "$out/job.prn" >"$out/mainjob.log" ||
  { cat "$out/mainjob.log"; exit 2; }
grep -E '^(pages|bytes|reference):' "$out/mainjob.log"
"$render" "$out/job.prn" "$out/printed" "$dpi" >"$out/render.log" 2>&1 ||
  { cat "$out/render.log"; exit 2; }
set +e
"$build/bin/pagecompare" --tolerance "$tolerance" --target "$target" --diff "$out/diff" \
  "$out/drawn" "$out/printed"
status=$?
set -e
echo "pictures: $out/drawn, $out/printed, $out/diff"
exit $status
