#!/usr/bin/env bash
# Runs the fuzz targets of tests/fuzz with libFuzzer and reports, per target,
# the executions, the coverage reached and the findings.
#
#   scripts/fuzz.sh [--time SECONDS] [--runs COUNT] [--jobs N] [--build DIR] [TARGET...]
#
#   --time SECONDS  stop each target after this long (default 60 when no
#                   --runs is given)
#   --runs COUNT    stop each target after this many executions
#   --jobs N        targets fuzzed at the same time (default 1)
#   --build DIR     the fuzzing build (default build-fuzz; configured with
#                   clang and QUARTEN_FUZZ=ON when it is not there yet)
#   TARGET...       names of folders of tests/fuzz (default: every target)
#
# Each target grows its own corpus in DIR/fuzz/work/<target>, starting from
# the corpus in tests/fuzz/<target>/corpus and the sample inputs the build
# makes, so a later run continues where the last one stopped. A finding (a
# crash, a sanitizer report, a leak, a hang) is written to
# DIR/fuzz/findings/<target>/; the log of the run is DIR/fuzz/logs/<target>.log.
# The script exits 1 when a target had a finding.
#
# Ctrl-C or a SIGTERM stops the runs under way (libFuzzer writes its figures
# as it stops) and starts no more; those targets are reported as
# interrupted, not as findings, and the script exits 130 unless a target had
# a finding.
#
# Coverage is libFuzzer's count of instrumented edges reached ("cov") out
# of all edges of the program (the platform layer is sanitized but not
# instrumented for coverage: it stands in for the system), and of features
# ("ft": edges with their hit counts and compared values).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build-fuzz
time_budget=
runs_budget=
jobs=1
targets=()
while (($#)); do
  case $1 in
    --time) time_budget=$2; shift 2 ;;
    --runs) runs_budget=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --build) build=$(realpath -m "$2"); shift 2 ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if [ -z "$time_budget" ] && [ -z "$runs_budget" ]; then time_budget=60; fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  command -v clang++ >/dev/null || { echo "fuzz: clang is needed (apt-get install clang)" >&2; exit 2; }
  CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUARTEN_FUZZ=ON -DQUARTEN_TESTS=OFF >/dev/null
fi
if ((${#targets[@]} == 0)); then
  for list in "$top"/tests/fuzz/*/CMakeLists.txt; do
    name=$(basename "$(dirname "$list")")
    [ "$name" = support ] || targets+=("$name")
  done
fi
# The driver's libraries too: the targets that load them (the user-interface
# core, the image library) find them in the build's driver folder.
cmake --build "$build" -j "${QUARTEN_FUZZ_BUILD_JOBS:-4}" --target quarten_driver \
  "${targets[@]/#/fuzz_}" >/dev/null

# A quarantine of 64 MB of freed memory rather than ASan's 256 MB: the
# targets that allocate much per input (model files, device records) lost
# a third of their time to handing out fresh memory (model_file, 600 inputs:
# 10.2 s of processor time with 256 MB, 6.9 s with 64 MB, the same
# coverage). 64 MB still holds everything one input frees but the largest.
# Allocation and free stacks of 8 frames rather than 30: recording them was
# a tenth to a fifth of the time of the targets that allocate much
# (middle_server_form: 11 s for 5,000 inputs with 30, 8 s with 8). A report
# still shows the whole stack of the bad access; run the finding again with
# a deeper malloc_context_size to see more of where its memory came from.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=64:malloc_context_size=8}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

setting() { sed -n "s/^$1=//p" "$2"; }

# Fuzzes one target; its summary line goes to DIR/fuzz/logs/<target>.summary.
fuzz_one() {
  local name=$1 manifest=$build/fuzz/targets/$1
  if [ ! -f "$manifest" ]; then
    echo "fuzz: no target $name in $build" >&2
    printf '%-18s %s\n' "$name" "not built" >"$build/fuzz/logs/$name.summary"
    return
  fi
  local work=$build/fuzz/work/$name findings=$build/fuzz/findings/$name
  local log=$build/fuzz/logs/$name.log
  mkdir -p "$work/corpus" "$work/samples" "$findings"
  local inputs=("$work/corpus" "$(setting corpus "$manifest")")
  local sample
  while read -r sample; do
    [ -n "$sample" ] || continue
    if [ -d "$sample" ]; then inputs+=("$sample"); else cp -f "$sample" "$work/samples/"; fi
  done < <(setting sample "$manifest")
  inputs+=("$work/samples")
  local options=(-artifact_prefix="$findings/" -print_final_stats=1 -timeout=30 -rss_limit_mb=3072)
  [ -n "$runs_budget" ] && options+=(-runs="$runs_budget")
  [ -n "$time_budget" ] && options+=(-max_total_time="$time_budget")
  local value
  value=$(setting max_len "$manifest"); [ -n "$value" ] && options+=(-max_len="$value")
  value=$(setting dict "$manifest"); [ -n "$value" ] && options+=(-dict="$value")
  local before status=0 fuzzer= stopping=0
  before=$(find "$findings" -type f ! -name 'slow-unit-*' | wc -l)
  # The fuzzer runs in the background so that a signal to this shell is
  # handed on to it (a shell waiting for a command in the foreground would
  # only see the signal when the command is done).
  trap 'stopping=1; [ -z "$fuzzer" ] || kill -TERM "$fuzzer" 2>/dev/null || true' INT TERM
  nice -n "${QUARTEN_FUZZ_NICE:-10}" "$(setting program "$manifest")" "${options[@]}" "${inputs[@]}" \
    >"$log" 2>&1 &
  fuzzer=$!
  if ((stopping)); then kill -TERM "$fuzzer" 2>/dev/null || true; fi
  # A wait that a signal cuts short answers above 128 with the fuzzer still
  # running; the next wait answers its own status.
  while :; do
    status=0
    wait "$fuzzer" || status=$?
    kill -0 "$fuzzer" 2>/dev/null || break
  done
  trap - INT TERM
  local executions speed cov ft edges found
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  # A run that stopped before its first report has none of these.
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2 || true)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2 || true)
  edges=$(sed -n 's/^INFO: Loaded [0-9]* modules *(\([0-9]*\) inline 8-bit counters).*/\1/p' "$log" | head -n 1)
  found=$(($(find "$findings" -type f ! -name 'slow-unit-*' | wc -l) - before))
  # libFuzzer stopped by SIGINT or SIGTERM says so and exits with its
  # interrupted code (72); a fuzzer killed before it could say so exits
  # with 128 + the signal. Neither is a finding.
  if ((found == 0)) && { grep -q 'libFuzzer: run interrupted' "$log" ||
    ((status == 72 || status == 130 || status == 143)); }; then
    found=interrupted
  elif ((status != 0 && found == 0)); then
    found=1
  fi
  printf '%-18s %12s %8s %7s / %-7s %7s %9s\n' "$name" "${executions:-?}" "${speed:-?}" \
    "${cov:-?}" "${edges:-?}" "${ft:-?}" "$found" >"$build/fuzz/logs/$name.summary"
  cat "$build/fuzz/logs/$name.summary"
  if [[ $found =~ ^[0-9]+$ ]] && ((found)); then echo "  findings in $findings, log $log"; fi
}

mkdir -p "$build/fuzz/logs"
budget=${time_budget:+${time_budget} s}${time_budget:+${runs_budget:+, }}${runs_budget:+${runs_budget} runs}
echo "fuzzing ${#targets[@]} targets, each for $budget, $jobs at a time"
printf '%-18s %12s %8s %17s %7s %9s\n' target executions exec/s "cov / edges" ft findings
# On Ctrl-C or SIGTERM: hand the signal on to the targets under way (a
# terminal's Ctrl-C reaches them anyway), start no more, and wait for their
# summaries.
interrupted=0
stop() {
  interrupted=1
  local job
  for job in $(jobs -p); do kill -TERM "$job" 2>/dev/null || true; done
}
trap stop INT TERM
for name in "${targets[@]}"; do rm -f "$build/fuzz/logs/$name.summary"; done
running=0
for name in "${targets[@]}"; do
  ((interrupted)) && break
  fuzz_one "$name" &
  running=$((running + 1))
  while ((running >= jobs && !interrupted)); do
    # A signal cuts the wait short (above 128) without a target ending.
    if wait -n; then :; elif (($? > 128)) && ((interrupted)); then continue; fi
    running=$((running - 1))
  done
done
while [ -n "$(jobs -p)" ]; do wait || true; done

echo
echo "summary"
printf '%-18s %12s %8s %17s %7s %9s\n' target executions exec/s "cov / edges" ft findings
total=0
stopped=0
for name in "${targets[@]}"; do
  if [ -f "$build/fuzz/logs/$name.summary" ]; then
    line=$(cat "$build/fuzz/logs/$name.summary")
  elif ((interrupted)); then
    line=$(printf '%-18s %s' "$name" "not run (interrupted)")
  else
    line=$(printf '%-18s %s' "$name" "no result")
  fi
  echo "$line"
  found=$(awk '{print $NF}' <<<"$line")
  if [[ $found == interrupted || $found == "(interrupted)" ]]; then
    stopped=$((stopped + 1))
    continue
  fi
  [[ $found =~ ^[0-9]+$ ]] || found=1
  total=$((total + found))
done
if ((total)); then
  echo "fuzz: $total findings (inputs in $build/fuzz/findings)"
  exit 1
fi
if ((interrupted || stopped)); then
  echo "fuzz: interrupted, no findings ($stopped targets stopped or not run)"
  exit 130
fi
echo "fuzz: no findings"
