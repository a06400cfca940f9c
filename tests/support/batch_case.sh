#!/bin/sh
# batch_case.sh RESULTS PROGRAM ARGUMENTS...
# Runs a test program for CTest. For one case (--gtest_filter=<case>) whose
# record batch_run.sh kept from a run newer than the program, prints that
# record and passes; every other case, and every other request (the listing
# of the cases), starts the program itself.
results=$1
program=$2
shift 2
case $1 in
  --gtest_filter=*)
    record=$results/${1#--gtest_filter=}.passed
    if [ "$record" -nt "$program" ]; then
      cat "$record"
      exit 0
    fi
    ;;
esac
exec "$program" "$@"
