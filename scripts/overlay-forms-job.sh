#!/usr/bin/env bash
# Overlay form files as a user works them, on a built tree: two form files
# (a letterhead and an invoice form, each a coloured band with a frame) are
# written to C:\Forms of the state root, registered through the Overlay
# Information popup of the Stamp/Composition page (Import, the file dialog
# answered), ordered for the two-page layout (the letterhead on the first
# page, the invoice on the other pages), and the result stored as the
# printer's settings. The main job then prints with them: the job must
# download both forms and run the letterhead on page 1 and the invoice on
# every later page. With the independent interpreter built, the pages are
# rendered into the output folder (overlay-forms-job/page-NNN.png) and the
# form under each page is told by its band colour: red on page 1, blue on
# the later pages.
#
# The interpreter is GhostPCL's gpcl6, through scripts/render-job.sh (which
# says how to build it when it is missing).
#
#   scripts/overlay-forms-job.sh BUILD [OUTPUT_FOLDER]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
render=$top/scripts/render-job.sh
build=$1
out=${2:-$PWD}
mkdir -p "$out"
export QUARTEN_ROOT=${QUARTEN_ROOT:-$out/overlay-forms-state}
printer="Office Colour MFP"
page=5  # My Tab, Basics, Layout, Finishing, Cover/Insert Options, Stamp/Composition
echo "state root: $QUARTEN_ROOT"
"$build/bin/mainjob" --printer "$printer" --port 127.0.0.1 --driver-dir "$build/driver" \
  >/dev/null 2>&1 || true

# The two form files: a version 2 header (A4 portrait, colour, 600 dpi)
# and a body of PCL XL operators, as the driver records a form page.
python3 - "$QUARTEN_ROOT/drive_c/Forms" <<'PY'
import os, struct, sys
folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
def box(x1, y1, x2, y2):
    return b"\xe1" + struct.pack("<4H", x1, y1, x2, y2) + b"\xf8\x42"
def body(rgb):
    b = b"\xc0\x02\xf8\x03\x6a"                       # SetColorSpace RGB
    b += b"\xc0\x00\xf8\x05\x79"                      # SetPenSource null pen
    b += b"\xc8\xc1\x03\x00" + bytes(rgb) + b"\xf8\x0b\x63"  # SetBrushSource
    b += box(300, 250, 4660, 650) + b"\xa0"           # Rectangle: the band
    b += b"\xc0\x00\xf8\x04\x63"                      # SetBrushSource null brush
    b += b"\xc8\xc1\x03\x00" + bytes(rgb) + b"\xf8\x0b\x79"  # SetPenSource
    b += b"\xc1" + struct.pack("<H", 12) + b"\xf8\x4b\x7a"   # SetPenWidth
    b += box(250, 200, 4710, 6810) + b"\xa0"          # Rectangle: the frame
    return b
def header(name):
    h = bytearray(224)
    h[0:4] = b"ZFO1"
    struct.pack_into("<HH", h, 4, 2, 224)
    h[16:16 + len(name)] = name.encode()
    struct.pack_into("<iiHHH", h, 80, 2100, 2970, 2, 1, 600)
    return bytes(h)
for file, name, rgb in (("letterhead.zfo", "Letterhead", (220, 30, 30)),
                        ("invoice.zfo", "Invoice", (30, 60, 220))):
    with open(os.path.join(folder, file), "wb") as f:
        f.write(header(name) + body(rgb))
    print("wrote form file C:\\Forms\\" + file + " (" + name + ")")
PY

# Register both through the Overlay Information popup, choose the form of
# the first page and of the other pages, and keep the settings.
"$build/bin/uishot" properties "$printer" --page $page "select:3104=Print with Host" \
  click:3107 'file:1277=C:\Forms\letterhead.zfo' 'file:1277=C:\Forms\invoice.zfo' \
  --out "$out/overlay-forms-registered.png" >/dev/null
"$build/bin/uishot" properties "$printer" --page $page "select:3104=Print with Host" \
  click:3107 click:3168 select:1326=letterhead.zfo select:3169=invoice.zfo \
  --out "$out/overlay-forms-ordered.png" >/dev/null
"$build/bin/uishot" properties "$printer" --page $page "select:3104=Print with Host" \
  click:3107 click:3168 select:1326=letterhead.zfo select:3169=invoice.zfo click:1 --ok --store \
  --out "$out/overlay-forms-page.png" >/dev/null

result=$("$build/bin/mainjob" --printer "$printer" --port 127.0.0.1 --driver-dir "$build/driver" 2>&1) ||
  true
echo "$result"
job=$(awk '/^job file:/ {print $3}' <<<"$result")
[[ -n $job && -f $job ]] || { echo "overlay-forms-job: no job file" >&2; exit 1; }
# The forms each page runs, in page order: ExecStream with its stream name
# ("O" and the form's position in the list).
runs=$(python3 - "$job" <<'PY'
import re, sys
data = open(sys.argv[1], "rb").read()
names = [m.group(1).decode() for m in
         re.finditer(rb"\xc8\xc1[\x02-\x09]\x00(O\d+)\xf8\x8b\x5e", data)]
defined = [m.group(1).decode() for m in
           re.finditer(rb"\xc8\xc1[\x02-\x09]\x00(O\d+)\xf8\x8b\x5b", data)]
print(" ".join(defined) + " | " + " ".join(names))
PY
)
echo "forms downloaded | run on the pages: $runs"
fail=0
defined=${runs%% |*}
run=${runs##*| }
first=${run%% *}
rest=${run#* }
if [[ $(wc -w <<<"$defined") -ne 2 ]]; then
  echo "overlay-forms-job: the job does not download the two forms" >&2
  fail=1
fi
if [[ -z $first || $first == "$rest" || $(tr ' ' '\n' <<<"$rest" | sort -u | wc -l) -ne 1 ]]; then
  echo "overlay-forms-job: page 1 must run one form, every later page the other" >&2
  fail=1
fi
if "$render" --check >/dev/null 2>&1; then
  rm -rf "$out/overlay-forms-job"
  "$render" "$job" "$out/overlay-forms-job" 50 ||
    echo "overlay-forms-job: the interpreter did not render the job (see above)" >&2
  # The form under each page, told by its band colour: the pixels of the
  # letterhead's red and of the invoice's blue on the rendered page.
  QUARTEN_SCRIPTS=$(dirname "$0") python3 - "$out/overlay-forms-job" <<'PY' || fail=1
import glob, os, sys
sys.path.insert(0, os.environ["QUARTEN_SCRIPTS"])
from png_rows import read_png
def rows(path):
    width, _, step, lines = read_png(path)
    for line in lines:
        yield [tuple(line[x:x + 3]) for x in range(0, width * step, step)]
def near(p, q):
    return all(abs(a - b) <= 12 for a, b in zip(p, q))
RED, BLUE = (220, 30, 30), (30, 60, 220)
pages = sorted(glob.glob(sys.argv[1] + "/page-*.png"))
ok = bool(pages)
for n, path in enumerate(pages, 1):
    red = blue = 0
    for row in rows(path):
        for p in row:
            red += near(p, RED)
            blue += near(p, BLUE)
    form = "letterhead" if red > 2000 and blue < red else "invoice" if blue > 2000 else "none"
    want = "letterhead" if n == 1 else "invoice"
    print(f"page {n}: the {form} form under the page ({red} red, {blue} blue pixels)" +
          ("" if form == want else f", expected the {want}"))
    ok = ok and form == want
sys.exit(0 if ok else 1)
PY
fi
[[ $fail == 0 ]] || exit 1
echo "overlay-forms-job: the letterhead prints under page 1, the invoice under the later pages"
