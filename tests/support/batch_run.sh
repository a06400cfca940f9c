#!/bin/sh
# batch_run.sh RESULTS PROGRAM FILTER
# Runs the cases of a test program that FILTER chooses in one process and
# keeps, in RESULTS, the output of each case as <case>.passed. batch_case.sh
# then reports those cases from there instead of starting the program once
# a case. The records are kept only when the whole run passed: a failed case,
# a crash or a leak found at exit may belong to any case, so after such a
# run no case has a record and each runs by itself, as it would without this.
# This run itself passes either way; the cases report what went wrong.
#
# The cases run in an order shuffled anew each run, so that a case that
# leans on what another leaves behind is found: a case that failed here, or
# during which the run ended, keeps its output as <case>.failed, and
# batch_case.sh fails it even when it passes by itself. The seed is printed;
# GTEST_RANDOM_SEED=<seed> in the environment repeats the order.
results=$1
program=$2
filter=$3
rm -rf "$results"
mkdir -p "$results" || exit 1
log=$results/run.log
seed=${GTEST_RANDOM_SEED:-}
if [ -z "$seed" ]; then
  seed=$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')
  seed=$((seed % 99999 + 1))
fi
echo "The cases run together in the order of seed $seed (GTEST_RANDOM_SEED=$seed repeats it)."
"$program" --gtest_filter="$filter" --gtest_shuffle --gtest_random_seed="$seed" >"$log" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
  tail -n 40 "$log"
  echo "The run of the cases together ended with status $status; each case runs by itself."
fi
awk -v dir="$results" -v passed="$status" -v seed="$seed" '
  function keep(kind) {
    file = dir "/" name "." kind
    if (index(name, "/")) {
      folder = file
      sub(/\/[^\/]*$/, "", folder)
      system("mkdir -p \"" folder "\"")
    }
    if (kind == "failed")
      text = text "Run together with the other cases in the order of seed " seed \
             " (GTEST_RANDOM_SEED=" seed " repeats it).\n"
    printf "%s", text > file
    close(file)
  }
  /^\[ RUN      \] / { name = substr($0, 14); text = $0 "\n"; next }
  name == "" { next }
  { text = text $0 "\n" }
  /^\[       OK \] / || /^\[  SKIPPED \] / || /^\[  FAILED  \] / {
    done = substr($0, 14)
    sub(/ \([0-9]+ ms\)$/, "", done)
    sub(/, where (GetParam|TypeParam)\(\) = .*$/, "", done)
    if (done == name) {
      if (substr($0, 1, 12) == "[  FAILED  ]")
        keep("failed")
      else if (passed == 0)
        keep("passed")
    }
    name = ""
  }
  END { if (name != "" && passed != 0) { text = text "The run ended during this case.\n"; keep("failed") } }
' "$log"
[ "$status" -eq 0 ] && echo "The cases ran together and passed."
exit 0
