#!/bin/sh
# batch_run.sh RESULTS PROGRAM FILTER
# Runs the cases of a test program that FILTER chooses in one process and
# keeps, in RESULTS, the output of each case as <case>.passed. batch_case.sh
# then reports those cases from there instead of starting the program once
# a case. The records are kept only when the whole run passed: a failed case,
# a crash or a leak found at exit may belong to any case, so after such a
# run no case has a record and each runs by itself, as it would without this.
# This run itself passes either way; the cases report what went wrong.
results=$1
program=$2
filter=$3
rm -rf "$results"
mkdir -p "$results" || exit 1
log=$results/run.log
"$program" --gtest_filter="$filter" >"$log" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
  tail -n 40 "$log"
  echo "The run of the cases together ended with status $status; each case runs by itself."
  exit 0
fi
awk -v dir="$results" '
  /^\[ RUN      \] / { name = substr($0, 14); text = $0 "\n"; next }
  name == "" { next }
  { text = text $0 "\n" }
  /^\[       OK \] / || /^\[  SKIPPED \] / {
    done = substr($0, 14)
    sub(/ \([0-9]+ ms\)$/, "", done)
    if (done == name) {
      file = dir "/" name ".passed"
      if (index(name, "/")) {
        folder = file
        sub(/\/[^\/]*$/, "", folder)
        system("mkdir -p \"" folder "\"")
      }
      printf "%s", text > file
      close(file)
    }
    name = ""
  }
' "$log"
echo "The cases ran together and passed."
