#!/bin/sh
# batch_case.sh RESULTS PROGRAM ARGUMENTS...
# Runs a test program for CTest. For one case (--gtest_filter=<case>) whose
# record batch_run.sh kept from a run newer than the program, prints that
# record and passes; every other case, and every other request (the listing
# of the cases), starts the program itself. A case that failed in that run
# runs by itself as well and fails either way: passing by itself, it leans
# on the order of the cases.
results=$1
program=$2
shift 2
case $1 in
  --gtest_filter=*)
    record=$results/${1#--gtest_filter=}
    if [ "$record.passed" -nt "$program" ]; then
      cat "$record.passed"
      exit 0
    fi
    if [ "$record.failed" -nt "$program" ]; then
      cat "$record.failed"
      echo "The case runs by itself:"
      "$program" "$@"
      status=$?
      [ "$status" -ne 0 ] && exit "$status"
      echo "By itself the case passes: it fails or passes by what the cases before it left behind."
      exit 1
    fi
    ;;
esac
exec "$program" "$@"
