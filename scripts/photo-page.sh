#!/usr/bin/env bash
# A full-page photograph (4,488 x 6,300 pixels) printed through the driver
# and through Ghostscript's pxlcolor device, on the same page in one run:
# default settings against pxlcolor's default, JPEG for every image against
# pxlcolor's JPEG mode. Both are timed as whole processes (start-up, reading
# the photograph, printing, exit) from the same pixels in one file: the
# driver's photojob reads the raw pixels (--from), Ghostscript a PostScript
# page that holds the same bytes. Each writes its job as a new file (the
# one of the run before is removed first, outside the time): overwriting a
# file of 85 MB costs more than writing a new one. Prints, per mode, the
# median seconds and the median peak resident memory of each whole process
# (/usr/bin/time), the job bytes, the ratio of the medians (driver /
# Ghostscript: below 1 is faster), and beside them the median seconds
# photojob itself reports for printing (print_s: the print path alone,
# without start-up, reading the photograph and exit). Page faults (the
# first touch of the photograph's pages and the job's) cost very
# differently from one machine to the next, so a ratio holds only for the
# machine and the load it was measured on, which the last line names.
#
#   scripts/photo-page.sh [--runs N] [--pages N] [--core N]
#
# Builds nothing: it takes the tools of a Release build, $QUARTEN_BUILD or
# build-rel/ (scripts/build-release.sh). Installs
# Ghostscript with apt-get when it is missing (a peer to measure against;
# the tests never need it). Each figure is the median of --runs runs (5
# unless given), the two programs taking turns run by run; --core pins both
# to one processor (taskset), which steadies the figures on a busy machine.
# Everything lands in out/photo-page/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${QUARTEN_BUILD:-$top/build-rel}
runs=5 pages=1 pin=()
while (($#)); do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --pages) pages=$2; shift 2 ;;
    --core) pin=(taskset -c "$2"); shift 2 ;;
    *) echo "usage: $0 [--runs N] [--pages N] [--core N]" >&2; exit 2 ;;
  esac
done
if [ ! -x "$build/bin/photojob" ]; then
  echo "photo-page: no $build/bin/photojob: build a Release tree first (scripts/build-release.sh)" >&2
  exit 2
fi
if ! command -v gs >/dev/null; then
  echo "photo-page: installing ghostscript"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq ghostscript >/dev/null
fi

out=$top/out/photo-page
rm -rf "$out"
mkdir -p "$out"
export QUARTEN_ROOT=$out/state

# The same photograph as a PostScript page: A4 at 600 dpi, the picture at
# its own size (one pixel a device pixel) in the middle of the page.
"$build/bin/photojob" --rgb "$out/photo.rgb" >/dev/null
{
  printf '%%!PS\n<< /PageSize [595 842] >> setpagedevice\n'
  for ((p = 0; p < pages; ++p)); do
    printf 'gsave 28.3 43 translate 538.56 756 scale /DeviceRGB setcolorspace\n'
    printf '<< /ImageType 1 /Width 4488 /Height 6300 /BitsPerComponent 8 /Decode [0 1 0 1 0 1]\n'
    printf '   /ImageMatrix [4488 0 0 -6300 0 6300] /DataSource currentfile >> image\n'
    cat "$out/photo.rgb"
    printf '\ngrestore showpage\n'
  done
} >"$out/photo.ps"

# "seconds peak-MiB" of one whole process.
measure() {
  local log=$1
  shift
  "${pin[@]}" /usr/bin/time -f '%e %M' -o "$log.time" "$@" >"$log" 2>&1
  read -r seconds kib <"$log.time"
  echo "$seconds $(echo "$kib / 1024" | bc -l | xargs printf '%.1f')"
}
# "seconds peak-MiB bytes" of each program in a mode; the job lands in out/.
driver() {  # mode
  local flag=() job=$out/driver-$1.prn log=$out/driver-$1.log
  [ "$1" = jpeg ] && flag=(--jpeg)
  local line
  line=$(measure "$log" "$build/bin/photojob" "${flag[@]}" --pages "$pages" --from "$out/photo.rgb")
  # The spooled job is moved out afterwards, so that no copy of it is part
  # of the process measured.
  local spooled print
  spooled=$(sed -n 's/^job file: *//p' "$log")
  print=$(sed -n 's/^print seconds: *//p' "$log")
  mv "$spooled" "$job"
  echo "$line $(stat -c %s "$job") $print"
}
peer() {  # mode
  local flag=() job=$out/gs-$1.pxl
  [ "$1" = jpeg ] && flag=(-dCompressMode=2)
  # A new file, as photojob's spooled job is.
  rm -f "$job"
  local line
  line=$(measure "$out/gs-$1.log" gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pxlcolor -r600 \
    "${flag[@]}" -sOutputFile="$job" "$out/photo.ps")
  echo "$line $(stat -c %s "$job")"
}
# The median of the lines' field $1.
median() { cut -d' ' -f"$1" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

"$build/bin/photojob" --pages 1 >/dev/null  # sets the printer up
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
printf 'photo page, %d page(s), whole processes, medians of %d runs taking turns%s\n' "$pages" \
  "$runs" "${pin:+, pinned to core ${pin[2]}}"
printf '%-8s %10s %10s %11s %11s %14s %14s %7s %8s\n' mode driver_s gs_s driver_MiB gs_MiB \
  driver_bytes gs_bytes ratio print_s
for mode in default jpeg; do
  d=() g=()
  for ((r = 0; r < runs; ++r)); do
    d+=("$(driver $mode)")
    g+=("$(peer $mode)")
  done
  ds=$(printf '%s\n' "${d[@]}" | median 1) dm=$(printf '%s\n' "${d[@]}" | median 2)
  gsec=$(printf '%s\n' "${g[@]}" | median 1) gm=$(printf '%s\n' "${g[@]}" | median 2)
  db=$(printf '%s\n' "${d[@]}" | tail -1 | cut -d' ' -f3)
  gb=$(printf '%s\n' "${g[@]}" | tail -1 | cut -d' ' -f3)
  dp=$(printf '%s\n' "${d[@]}" | median 4)
  printf '%-8s %10s %10s %11s %11s %14s %14s %7.2f %8s\n' "$mode" "$ds" "$gsec" "$dm" "$gm" "$db" \
    "$gb" "$(echo "$ds / $gsec" | bc -l)" "$dp"
done
echo "photograph: $(stat -c %s "$out/photo.rgb") bytes of pixels;" \
  "MiB: each whole process's peak resident memory;" \
  "print_s: photojob's own seconds for printing, without start-up, input and exit"
echo "machine: $(nproc) processors ($(sed -n 's/^model name[[:space:]]*: *//p' /proc/cpuinfo | head -1));" \
  "load average $load_before before, $(cut -d' ' -f1-3 /proc/loadavg) after"
