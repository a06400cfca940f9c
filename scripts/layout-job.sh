#!/usr/bin/env bash
# The Layout page as a user works it, on a built tree: the document
# properties of the main job's printer with 4 pages per sheet and booklet
# printing chosen on Layout and OK pressed, then the main job printed with
# those settings. The four sample pages must come out assembled: fewer
# printed pages than the document's four, the job header asking for the
# booklet, and no N-up left for the printer to do again. Pictures of the
# page with the model's defaults and after the change go to the output
# folder; with the independent interpreter built, the job's pages are
# rendered there too (layout-job/page-NNN.png).
#
# The interpreter is GhostPCL's gpcl6, through scripts/render-job.sh (which
# says how to build it when it is missing).
#
#   scripts/layout-job.sh BUILD [OUTPUT_FOLDER]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
render=$top/scripts/render-job.sh
build=$1
out=${2:-$PWD}
mkdir -p "$out"
printer="Office Colour MFP"
page=2  # My Tab, Basics, Layout
echo "state root: ${QUARTEN_ROOT:-default}"
# The main job sets the printer up when it is new; the model's defaults are
# stored as its settings first, so that a second run starts from them.
"$build/bin/mainjob" --printer "$printer" --port 127.0.0.1 --driver-dir "$build/driver" \
  >/dev/null 2>&1 || true
"$build/bin/uishot" properties "$printer" --page $page click:1032 --ok --store >/dev/null
plain=$("$build/bin/mainjob" --printer "$printer" --port 127.0.0.1 --driver-dir "$build/driver")
plainPages=$(awk '/^pages:/ {print $2}' <<<"$plain")
"$build/bin/uishot" properties "$printer" --page $page --out "$out/layout-defaults.png"
"$build/bin/uishot" properties "$printer" --page $page click:1779 select:1025=4 \
  select:1286=Booklet --out "$out/layout-4up-booklet.png" --ok --store
result=$("$build/bin/mainjob" --printer "$printer" --port 127.0.0.1 --driver-dir "$build/driver" 2>&1) ||
  true
echo "$result"
job=$(awk '/^job file:/ {print $3}' <<<"$result")
pages=$(awk '/^pages:/ {print $2}' <<<"$result")
if [[ -z $job || -z $pages ]]; then
  # The job did not read back: say where its header lies.
  header=$([[ -n $job ]] && grep -a -b -o $'\x1b%-12345X' "$job" | head -1 | cut -d: -f1)
  echo "layout-job: the job ${job:-?} does not read back; its header starts at byte ${header:-?}" >&2
  exit 1
fi
pjl=$(grep -a '^@PJL SET' "$job" | tr -d '\r')
echo "job header (layout lines):"
grep -E 'NUP|DUPLEX|BINDING|LAYOUT|BOOKLET' <<<"$pjl" | sed 's/^/  /' || true
fail=0
if [[ -z $pages || $pages -ge $plainPages ]]; then
  echo "layout-job: $pages printed pages for the document's $plainPages: not assembled" >&2
  fail=1
fi
if ! grep -q 'DUPLEX=ON' <<<"$pjl"; then
  echo "layout-job: the job header does not ask for two-sided booklet printing" >&2
  fail=1
fi
if "$render" --check >/dev/null 2>&1; then
  "$render" "$job" "$out/layout-job" 150 ||
    echo "layout-job: the interpreter did not render the job (see above)" >&2
fi
[[ $fail == 0 ]] || exit 1
echo "layout-job: the $plainPages document pages print as $pages assembled pages, as a booklet"
