#!/usr/bin/env bash
# The main job, on a built tree: set up the printer, print the sample
# document through the driver and report where the job is.
set -euo pipefail
build=$1
echo "state root: $QUARTEN_ROOT"
"$build/bin/mainjob" --printer "Office Colour MFP" --port 127.0.0.1 --driver-dir "$build/driver"
"$build/bin/quartenadm" list-jobs "Office Colour MFP"
