#!/usr/bin/env bash
# The Basics page as a user works it, on a built tree: the document
# properties of the main job's printer with A3, three copies and landscape
# chosen on Basics and OK pressed, then the main job printed with those
# settings. The job's first page must be A3 (MediaSize 5), landscape
# (Orientation 1) and printed three times. Pictures of the page with the
# model's defaults and after the change go to the output folder.
#
#   scripts/basics-job.sh BUILD [OUTPUT_FOLDER]
set -euo pipefail
build=$1
out=${2:-$PWD}
mkdir -p "$out"
printer="Office Colour MFP"
page=1  # My Tab comes first
echo "state root: ${QUARTEN_ROOT:-default}"
# The main job sets the printer up when it is new.
"$build/bin/mainjob" --printer "$printer" --port 127.0.0.1 --driver-dir "$build/driver" >/dev/null
"$build/bin/uishot" properties "$printer" --page $page --out "$out/basics-defaults.png"
"$build/bin/uishot" properties "$printer" --page $page select:1000=A3 type:1011=3 click:1023 \
  --out "$out/basics-a3-landscape-3.png" --ok --store
result=$("$build/bin/mainjob" --printer "$printer" --port 127.0.0.1 --driver-dir "$build/driver")
echo "$result"
first=$(grep '^first page:' <<<"$result" || true)
if [[ $first == *"A3 paper, landscape, 3 copies (MediaSize 5, Orientation 1, PageCopies 3)" ]]; then
  echo "basics-job: the job prints A3 (MediaSize 5), landscape, 3 copies"
else
  echo "basics-job: the job does not print A3, landscape, 3 copies: ${first:-no page}" >&2
  exit 1
fi
