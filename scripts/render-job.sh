#!/usr/bin/env bash
# Renders a print job (PJL and PCL XL) to PNG pictures, one a page, with
# GhostPCL's gpcl6: a PCL XL interpreter that is not part of the project, so
# the pages are seen as a printer of the language would print them.
#
#   scripts/render-job.sh JOB OUTPUT_FOLDER [DPI]   OUTPUT_FOLDER/page-001.png ... (DPI 100)
#   scripts/render-job.sh --check                   says which gpcl6 it would use
#   scripts/render-job.sh --build SOURCE            builds gpcl6 from the public
#                                                   ghostpdl source (a folder or a git repository)
#
# The interpreter is the program GPCL6 names, else gpcl6 on PATH, else the one
# --build made in GPCL6_CACHE (by default ~/.cache/quarten-gpcl6, outside the
# project). GhostPCL is no Debian package: build it once from a copy of its
# source, `git clone https://git.ghostscript.com/ghostpdl.git` and then
# `scripts/render-job.sh --build ghostpdl` (the build needs autoconf, automake
# and libtool, installed with apt-get when missing).
#
# Exit status: 0 every page rendered without a complaint of the interpreter;
# 1 the interpreter reported an error (its words are printed; the last picture
# may be its error page); 2 wrong use, no interpreter, or a failed build.
set -uo pipefail
cache=${GPCL6_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quarten-gpcl6}
usage="usage: $0 JOB OUTPUT_FOLDER [DPI] | --check | --build SOURCE"

find_gpcl6() {
  if [ -n "${GPCL6:-}" ]; then
    [ -x "$GPCL6" ] && { echo "$GPCL6"; return 0; }
    echo "render-job: GPCL6 names $GPCL6, which is not a program" >&2
    return 1
  fi
  command -v gpcl6 && return 0
  [ -x "$cache/bin/gpcl6" ] && { echo "$cache/bin/gpcl6"; return 0; }
  cat >&2 <<EOF
render-job: no gpcl6 (GhostPCL's PCL XL interpreter): not named by GPCL6, not on PATH,
not built in $cache. Build it from the public ghostpdl source:
  git clone https://git.ghostscript.com/ghostpdl.git && $0 --build ghostpdl
or put a gpcl6 of your own on PATH.
EOF
  return 1
}

build_gpcl6() {
  local source=$1 tools=() sudo_cmd=()
  for p in autoconf automake libtool make gcc; do
    command -v "${p/libtool/libtoolize}" >/dev/null || tools+=("$p")
  done
  if ((${#tools[@]})); then
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    echo "render-job: installing ${tools[*]}"
    "${sudo_cmd[@]}" apt-get update -qq && DEBIAN_FRONTEND=noninteractive \
      "${sudo_cmd[@]}" apt-get install -y -qq "${tools[@]}" >/dev/null || return 2
  fi
  mkdir -p "$cache" || return 2
  rm -rf "$cache/src"
  if [ -d "$source/.git" ] || git -C "$source" rev-parse --git-dir >/dev/null 2>&1 ||
    [[ $source == *.git ]]; then
    # A copy may lack a few large files the interpreter does not need (its
    # documentation); the checkout then complains while the sources are whole.
    git clone -q "$source" "$cache/src" >/dev/null 2>&1
  else
    cp -a "$source" "$cache/src"
  fi
  if [ ! -x "$cache/src/autogen.sh" ]; then
    echo "render-job: $source holds no ghostpdl source (no autogen.sh)" >&2
    return 2
  fi
  echo "render-job: building gpcl6 in $cache (several minutes)"
  (cd "$cache/src" && ./autogen.sh --without-tesseract --disable-cups --without-x --disable-gtk \
    --disable-dbus --disable-fontconfig --without-libpaper --without-libidn --without-ijs) \
    >"$cache/configure.log" 2>&1 || {
    echo "render-job: configuring failed, see $cache/configure.log" >&2
    return 2
  }
  make -C "$cache/src" -j "$(nproc)" gpcl6 >"$cache/make.log" 2>&1 || {
    echo "render-job: the build failed, see $cache/make.log" >&2
    return 2
  }
  mkdir -p "$cache/bin" && cp "$cache/src/bin/gpcl6" "$cache/bin/gpcl6" || return 2
  echo "render-job: built $cache/bin/gpcl6"
}

case ${1:-} in
  --build)
    [ $# -eq 2 ] || { echo "$usage" >&2; exit 2; }
    build_gpcl6 "$2" || exit 2
    exit 0
    ;;
  --check)
    gpcl6=$(find_gpcl6) || exit 2
    echo "render-job: using $gpcl6"
    exit 0
    ;;
  "" | -*)
    echo "$usage" >&2
    exit 2
    ;;
esac
[ $# -ge 2 ] && [ $# -le 3 ] || { echo "$usage" >&2; exit 2; }
job=$1 out=$2 dpi=${3:-100}
[ -f "$job" ] || { echo "render-job: no job file $job" >&2; exit 2; }
[[ $dpi =~ ^[0-9]+$ ]] && ((dpi > 0)) || { echo "render-job: $dpi is no resolution in dpi" >&2; exit 2; }
gpcl6=$(find_gpcl6) || exit 2
mkdir -p "$out" || exit 2
rm -f "$out"/page-[0-9][0-9][0-9].png
said=$("$gpcl6" -dNOPAUSE -dBATCH -dSAFER -sDEVICE=png16m -r"$dpi" \
  -sOutputFile="$out/page-%03d.png" "$job" 2>&1)
status=$?
pages=$(find "$out" -maxdepth 1 -name 'page-[0-9][0-9][0-9].png' | wc -l)
if ((status != 0)) || grep -qE 'PCL XL error|Unrecoverable|interpreter exited' <<<"$said"; then
  echo "$said"
  echo "render-job: gpcl6 reported an error; $pages pictures in $out (the last may be its error page)"
  exit 1
fi
echo "render-job: $pages pages of $job rendered into $out at $dpi dpi"
