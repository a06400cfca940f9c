#!/usr/bin/env bash
# A full-page photograph (4,488 x 6,300 pixels) printed through the driver
# and through Ghostscript's pxlcolor device, on the same page in one run:
# default settings against pxlcolor's default, JPEG for every image against
# pxlcolor's JPEG mode. Prints the seconds, the peak memory and the job
# bytes of each, and the ratios (driver / Ghostscript: below 1 is faster).
#
#   scripts/photo-page.sh [--runs N] [--pages N]
#
# Builds nothing: it takes the tools of a Release build, $QUARTEN_BUILD or
# build-rel/ (scripts/build-release.sh). Installs
# Ghostscript with apt-get when it is missing (a peer to measure against;
# the tests never need it). Each measurement is the best of --runs runs
# (3 unless given), the two programs taking turns. Everything lands in
# out/photo-page/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${QUARTEN_BUILD:-$top/build-rel}
runs=3 pages=1
while (($#)); do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --pages) pages=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--pages N]" >&2; exit 2 ;;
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
rm -f "$out/photo.rgb"

# "seconds peak-KiB bytes" of one command, the job written to $2.
measure() {
  local log=$1 job=$2
  shift 2
  /usr/bin/time -f '%e %M' -o "$log.time" "$@" >"$log" 2>&1
  echo "$(cat "$log.time") $(stat -c %s "$job")"
}
driver() {  # mode
  local flag=() job=$out/driver-$1.prn
  [ "$1" = jpeg ] && flag=(--jpeg)
  local line
  line=$(measure "$out/driver-$1.log" "$job" "$build/bin/photojob" "${flag[@]}" --pages "$pages" \
    --copy-to "$job")
  # The tool's own clock and memory, without making the photograph.
  local seconds above
  seconds=$(sed -n 's/^print seconds: *//p' "$out/driver-$1.log")
  above=$(sed -n 's/^peak memory:.*(\([0-9.]*\) MiB above.*/\1/p' "$out/driver-$1.log")
  echo "$seconds $above $(echo "$line" | cut -d' ' -f3)"
}
peer() {  # mode
  local flag=() job=$out/gs-$1.pxl
  [ "$1" = jpeg ] && flag=(-dCompressMode=2)
  local line
  line=$(measure "$out/gs-$1.log" "$job" gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pxlcolor -r600 \
    "${flag[@]}" -sOutputFile="$job" "$out/photo.ps")
  # Ghostscript reads the picture from its page: its peak less the page's
  # own bitmap is what it took beside it.
  echo "$line" | awk '{ printf "%s %.1f %s\n", $1, $2 / 1024, $3 }'
}
best() { sort -n | head -1; }

"$build/bin/photojob" --pages 1 >/dev/null  # sets the printer up
printf 'photo page, %d page(s), best of %d runs\n' "$pages" "$runs"
printf '%-8s %12s %12s %12s %12s %14s %14s %7s\n' mode driver_s gs_s driver_MiB gs_MiB \
  driver_bytes gs_bytes ratio
for mode in default jpeg; do
  d=() g=()
  for ((r = 0; r < runs; ++r)); do
    d+=("$(driver $mode)")
    g+=("$(peer $mode)")
  done
  dbest=$(printf '%s\n' "${d[@]}" | best)
  gbest=$(printf '%s\n' "${g[@]}" | best)
  read -r ds dm db <<<"$dbest"
  read -r gsec gm gb <<<"$gbest"
  printf '%-8s %12s %12s %12s %12s %14s %14s %7.2f\n' "$mode" "$ds" "$gsec" "$dm" "$gm" "$db" "$gb" \
    "$(echo "$ds / $gsec" | bc -l)"
done
echo "driver_MiB: peak memory of the printing beyond the photograph; gs_MiB: Ghostscript's whole peak"
