#!/usr/bin/env bash
# The image shift as a user sets it, on a built tree: the document
# properties of the main job's printer with the Layout page's Image Shift
# box ticked and, in its Shift Setting popup, 10 mm typed as the front
# side's horizontal shift (right), OK pressed in the popup and the sheet;
# then the main job printed with and without the shift, both jobs rendered
# by the independent interpreter at 100 dpi, and the marks of each page
# compared: every page's marks must lie 10 mm (39.4 pixels, within one
# pixel) right of the unshifted page's, at the same height. Pictures of the
# popup and the rendered pages go to the output folder.
#
# The interpreter is GhostPCL's gpcl6, through scripts/render-job.sh (which
# says how to build it when it is missing).
#
#   scripts/image-shift-job.sh BUILD [OUTPUT_FOLDER]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$1
out=${2:-$PWD}
mkdir -p "$out"
printer="Office Colour MFP"
page=2 # My Tab, Basics, Layout
render=$top/scripts/render-job.sh
"$render" --check >/dev/null || exit 2
dpi=100
job() {
  local result
  result=$("$build/bin/mainjob" --printer "$printer" --port 127.0.0.1 --driver-dir "$build/driver")
  awk '/^job file:/ {print $3}' <<<"$result"
}
echo "state root: ${QUARTEN_ROOT:-default}"
# The main job sets the printer up when it is new; the Layout page's
# defaults are stored as its settings, so that every run starts from them.
"$build/bin/mainjob" --printer "$printer" --port 127.0.0.1 --driver-dir "$build/driver" \
  >/dev/null 2>&1 || true
"$build/bin/uishot" properties "$printer" --page $page click:1032 --ok --store >/dev/null
plain=$(job)
cp "$plain" "$out/image-shift-plain.prn"
# The popup as the user sees it, then the same steps with OK.
"$build/bin/uishot" properties "$printer" --page $page click:1291 click:1212 type:1258=10.0 \
  --out "$out/image-shift-popup.png" >/dev/null
"$build/bin/uishot" properties "$printer" --page $page click:1291 click:1212 type:1258=10.0 \
  click:1 --out "$out/image-shift-layout.png" --ok --store >/dev/null
shifted=$(job)
cp "$shifted" "$out/image-shift-10mm.prn"
grep -a '^@PJL SET IMAGESHIFT' "$shifted" | tr -d '\r' | sed 's/^/job header: /' || true
"$render" "$plain" "$out/image-shift-plain" $dpi
"$render" "$shifted" "$out/image-shift-10mm" $dpi
# The marks of each rendered page: the first column and row that are not
# white. The shift is to the page's right: on the sheet, up for a
# landscape page (its right side lies at the top of the sheet).
QUARTEN_SCRIPTS=$(dirname "$0") python3 - "$out/image-shift-plain" "$out/image-shift-10mm" $dpi "$shifted" <<'EOF'
import glob, os, sys
sys.path.insert(0, os.environ['QUARTEN_SCRIPTS'])
from png_rows import read_png as pixels

def marks(path):
    width, height, step, rows = pixels(path)
    left, top = width, height
    for y, line in enumerate(rows):
        for x in range(0, width):
            if min(line[x * step:x * step + 3]) < 200:
                left = min(left, x)
                top = min(top, y)
                break
    return left, top

def orientations(job):
    # The Orientation attribute (a byte, attribute 40) of each BeginPage.
    data = open(job, 'rb').read()
    found, at = [], data.find(b'\xc0', 0)
    while at >= 0:
        if data[at + 2:at + 4] == b'\xf8\x28' and data[at + 4:at + 5] in (b'\xc0', b'\x43', b'\xf8'):
            found.append(data[at + 1])
        at = data.find(b'\xc0', at + 1)
    return found

plain, shifted, dpi, job = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
mm10 = 10 / 25.4 * dpi
pages = sorted(glob.glob(os.path.join(plain, 'page-*.png')))
if not pages:
    sys.exit('image-shift-job: no rendered pages')
turns = orientations(job)
if len(turns) != len(pages):
    turns = [0] * len(pages)
# The page's right on the sheet, by orientation.
right = {0: (1, 0, 'right'), 1: (0, -1, 'up'), 2: (-1, 0, 'left'), 3: (0, 1, 'down')}
bad = 0
for p, turn in zip(pages, turns):
    s = os.path.join(shifted, os.path.basename(p))
    (x0, y0), (x1, y1) = marks(p), marks(s)
    ux, uy, word = right.get(turn, right[0])
    ok = abs((x1 - x0) - ux * mm10) <= 1 and abs((y1 - y0) - uy * mm10) <= 1
    bad += not ok
    moved = abs(x1 - x0) if ux else abs(y1 - y0)
    print(f'{os.path.basename(p)} ({"landscape" if turn % 2 else "portrait"}): marks from '
          f'x={x0} y={y0} -> x={x1} y={y1}: {moved} pixels {word} on the sheet, the page\'s '
          f'right (10 mm = {mm10:.1f}) {"ok" if ok else "WRONG"}')
sys.exit(1 if bad else 0)
EOF
echo "image-shift-job: every page's marks lie 10 mm right of the unshifted job's"
