#!/usr/bin/env bash
# A host overlay form made from one document and printed under another, as
# a user works it, on a built tree. The Stamp/Composition page chooses
# Create Host Form and the settings are stored; the main job then prints
# the sample's title page, and the driver asks for the new form's file and
# name as the job starts: first with no answer (the job must stop, the tool
# naming that dialog), then answered from the main job's command line. The
# page becomes the form file C:\Forms\report.zfo. The page then chooses
# Print with Host Form with that form (for the first and the later pages)
# and the main job prints the chart and the shapes pages: each must run the
# form. With the independent interpreter built, the pages are rendered into
# the output folder (form-create-job/page-NNN.png) and the form is told on
# each by the title page's blue band at its foot, which the chart and shapes
# pages lack.
#
# The interpreter is GhostPCL's gpcl6, through scripts/render-job.sh (which
# says how to build it when it is missing).
#
#   scripts/form-create-job.sh BUILD [OUTPUT_FOLDER]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
render=$top/scripts/render-job.sh
build=$1
out=${2:-$PWD}
mkdir -p "$out"
export QUARTEN_ROOT=${QUARTEN_ROOT:-$out/form-create-state}
printer="Office Colour MFP"
page=5  # My Tab, Basics, Layout, Finishing, Cover/Insert Options, Stamp/Composition
form='C:\Forms\report.zfo'
echo "state root: $QUARTEN_ROOT"
"$build/bin/mainjob" --printer "$printer" --port 127.0.0.1 --driver-dir "$build/driver" \
  >/dev/null 2>&1 || true
# The folder the user keeps forms in.
mkdir -p "$QUARTEN_ROOT/drive_c/Forms"

"$build/bin/uishot" properties "$printer" --page $page "select:3104=Create Host Form" \
  --out "$out/form-create-page.png" --ok --store >/dev/null
fail=0
# Unanswered, the question stops the job and the tool names it.
if unanswered=$("$build/bin/mainjob" --printer "$printer" --driver-dir "$build/driver" --pages 1 2>&1); then
  echo "form-create-job: the job went on with its form file question unanswered" >&2
  fail=1
fi
echo "$unanswered" | grep 'was stopped at' || {
  echo "form-create-job: the tool did not say which dialog stopped the job" >&2
  fail=1
}
created=$("$build/bin/mainjob" --printer "$printer" --driver-dir "$build/driver" --pages 1 \
  --form-file "$form" --form-name "Quarterly Report" 2>&1) || {
  echo "$created"
  echo "form-create-job: the form was not created" >&2
  exit 1
}
echo "$created"

"$build/bin/uishot" properties "$printer" --page $page "select:3104=Print with Host" \
  click:3107 click:3168 select:1326=report.zfo select:3169=report.zfo \
  --out "$out/form-create-chosen.png" >/dev/null
"$build/bin/uishot" properties "$printer" --page $page "select:3104=Print with Host" \
  click:3107 click:3168 select:1326=report.zfo select:3169=report.zfo click:1 --ok --store \
  >/dev/null
result=$("$build/bin/mainjob" --printer "$printer" --driver-dir "$build/driver" --pages 2-3 2>&1) ||
  true
echo "$result"
job=$(awk '/^job file:/ {print $3}' <<<"$result")
[[ -n $job && -f $job ]] || { echo "form-create-job: no job file" >&2; exit 1; }
runs=$(python3 - "$job" <<'PY'
import re, sys
data = open(sys.argv[1], "rb").read()
print(len(re.findall(rb"\xc8\xc1[\x02-\x09]\x00O\d+\xf8\x8b\x5e", data)))
PY
)
echo "form runs in the job: $runs"
if [[ $runs -ne 2 ]]; then
  echo "form-create-job: each of the two pages must run the form" >&2
  fail=1
fi
if "$render" --check >/dev/null 2>&1; then
  rm -rf "$out/form-create-job"
  "$render" "$job" "$out/form-create-job" 50 ||
    echo "form-create-job: the interpreter did not render the job (see above)" >&2
  # The title page's band: its blue across the page at 260 mm from the top.
  QUARTEN_SCRIPTS=$(dirname "$0") python3 - "$out/form-create-job" <<'PY' || fail=1
import glob, os, sys
sys.path.insert(0, os.environ["QUARTEN_SCRIPTS"])
from png_rows import read_png
BAND = (0, 70, 140)
pages = sorted(glob.glob(sys.argv[1] + "/page-*.png"))
ok = len(pages) == 2
for n, path in enumerate(pages, 1):
    width, _, step, lines = read_png(path)
    band = 0
    for line in lines:
        for x in range(0, width * step, step):
            band += all(abs(a - b) <= 12 for a, b in zip(line[x:x + 3], BAND))
    print(f"page {n}: {band} pixels of the form's band" + ("" if band > 300 else ", expected the form"))
    ok = ok and band > 300
sys.exit(0 if ok else 1)
PY
fi
[[ $fail == 0 ]] || exit 1
echo "form-create-job: the title page became a form, printed under the chart and shapes pages"
