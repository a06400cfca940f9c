#!/usr/bin/env bash
# The main job, on a built tree: set up the printer and report.
set -euo pipefail
build=$1
echo "driver folder: $build/driver"
ls "$build/driver"
echo "state root: $QUARTEN_ROOT"
adm="$build/bin/quartenadm"
"$adm" add-printer "Office Colour MFP" --port 127.0.0.1 --driver-dir "$build/driver"
"$adm" list-printers
