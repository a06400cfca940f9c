#!/usr/bin/env bash
# The main job, on a built tree: set up the printer and report.
set -euo pipefail
build=$1
echo "driver folder: $build/driver"
ls "$build/driver"
if [ -x "$build/bin/quartenadm" ]; then
  "$build/bin/quartenadm" add-printer "Office Colour MFP" --port 127.0.0.1
  "$build/bin/quartenadm" list-printers
fi
echo "state root: $QUARTEN_ROOT"
