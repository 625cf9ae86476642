#!/usr/bin/env bash
# Runs the fuzz targets of tests/fuzz under libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer, each for a given time, a few at a time.
#
#   tests/fuzz/run-fuzzers.sh [-t seconds] [-c] [-j parallel] [-b build folder] [target ...]
#
# -t  seconds per target (default 60)      -j  targets at once (default 3)
# -c  the seconds are CPU seconds, counted over every run the target's log
#     holds: a target runs, again and again, for the time still missing until
#     its processes have used them, so that a busy machine or a stopped run is
#     made up by the same command (remove the log to count from 0)
# -b  the fuzzing build (default build-fuzz; configured with clang and
#     UX7_FUZZ=ON; the programs of the targets given built when missing or old)
# Targets are named as their files, without ".cpp" (default: all).
#
# A target starts from its seed corpus (tests/fuzz/corpus/<target>) and keeps
# what it finds new in <build>/fuzz-corpus/<target>; its log is
# <build>/fuzz-logs/<target>.log (with the CPU seconds, user + system, of each
# round it ran, "cpu: <seconds>" lines) and a failing input lands in
# <build>/fuzz-findings/<target>/. No single allocation may exceed
# UX7_FUZZ_MALLOC_MB (default 64) megabytes, save for the targets that read into
# one of the generators' fixed world records (listed below). The targets'
# folders are made under UX7_FUZZ_TMPDIR (default /dev/shm when it can be
# written, else the system's temporary folder): every input is written there
# as files, which on a disk costs several times the run of the input.
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=60
cpu=0
parallel=3
build=build-fuzz
while getopts "t:cj:b:" option; do
  case $option in
    t) seconds=$OPTARG ;;
    c) cpu=1 ;;
    j) parallel=$OPTARG ;;
    b) build=$OPTARG ;;
    *) sed -n '2,26p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in tests/fuzz/*_*.cpp; do
    name=$(basename "$source" .cpp)
    targets+=("$name")
  done
fi
for name in "${targets[@]}"; do
  [ -f "tests/fuzz/$name.cpp" ] || { echo "run-fuzzers: no target $name (tests/fuzz/$name.cpp)" >&2; exit 2; }
done

# Only the programs of the targets that run.
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DUX7_FUZZ=ON -DUX7_BUILD_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --parallel "$parallel" --target "${targets[@]/#/fuzz_}"

# The targets work in a folder of their own: every path they get is absolute.
build=$(cd "$build" && pwd)
seeds=$(pwd)/tests/fuzz/corpus

if [ -n "${UX7_FUZZ_TMPDIR:-}" ]; then
  export TMPDIR=$UX7_FUZZ_TMPDIR
elif [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

mkdir -p "$build/fuzz-logs"
run_one() {
  local name=$1 limit=${UX7_FUZZ_MALLOC_MB:-64}
  case $name in
    # The world model of a war (about 160 MB) is one record of fixed capacities.
    qarn_database | qarn_map_mission | qarn_pacific_database | qarn_event_log) limit=512 ;;
  esac
  mkdir -p "$build/fuzz-corpus/$name" "$build/fuzz-findings/$name"
  local log="$build/fuzz-logs/$name.log" times="$build/fuzz-logs/$name.time"
  local used=0 left status=0
  if [ "$cpu" -eq 1 ] && [ -f "$log" ]; then
    used=$(awk '/^cpu: / { n += $2 } END { print n + 0 }' "$log")
  else
    : >"$log"
  fi
  left=$((seconds - used))
  # Wall time bounds CPU time from above, so each round asks for what is left.
  while [ "$left" -gt 0 ]; do
    status=0
    /usr/bin/time -f '%U %S' -o "$times" \
      "$build/bin/fuzz_$name" -max_total_time="$left" -timeout=20 -rss_limit_mb=2048 -malloc_limit_mb="$limit" \
      -max_len=65536 -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$build/fuzz-findings/$name/" \
      "$build/fuzz-corpus/$name" "$seeds/$name" >>"$log" 2>&1 || status=$?
    local round
    round=$(awk 'END { printf "%d", $1 + $2 }' "$times")
    echo "cpu: $round" >>"$log"
    used=$((used + round))
    left=$((seconds - used))
    if [ "$status" -ne 0 ] || [ "$cpu" -eq 0 ]; then
      break
    fi
  done
  local runs cov
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | awk '{ n += $NF } END { print n }' || true)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 || true)
  if [ "$status" -eq 0 ]; then
    echo "ok      $name: ${runs:-?} runs, $cov, $used CPU seconds"
  else
    echo "FAILED  $name (exit $status): see $build/fuzz-logs/$name.log and $build/fuzz-findings/$name/"
  fi
  return "$status"
}
export -f run_one
export build seconds cpu seeds

failed=0
printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c 'run_one {}' || failed=1
exit $failed
