#!/bin/bash
# The fuzzers: build them (clang, AddressSanitizer + UndefinedBehaviorSanitizer,
# libFuzzer) and run each for a bounded time on its stored corpus.
#
#   bash scripts/fuzz.sh build                 configure and build build/fuzz
#   bash scripts/fuzz.sh run [NAME...]         run every fuzzer (or the named ones)
#   bash scripts/fuzz.sh [NAME...]             both
#
# A longer run, e.g. ten minutes per fuzzer, six at a time:
#   ZBX_FUZZ_SECONDS=600 ZBX_TEST_JOBS=6 bash scripts/fuzz.sh
#
# Settings (environment):
#   ZBX_TEST_JOBS       fuzzers run at once, and build jobs (default: the number of processors)
#   ZBX_FUZZ_SECONDS    time per fuzzer; when unset, 20 seconds cut so that all
#                       batches together take at most ZBX_FUZZ_BUDGET seconds
#   ZBX_FUZZ_BUDGET     wall-time budget of a run without ZBX_FUZZ_SECONDS (default 180;
#                       120 with fewer than 4 jobs, where the builds before it take longest)
#
# Each fuzzer grows its corpus in build/fuzz/corpus/<name>, seeded from
# fuzz/corpus/<name>; a crash, a time-out (10 s per input) or memory beyond
# 2 GiB fails the run and leaves the input in build/fuzz/artifacts/<name>/.
# Logs: build/test-logs/fuzz-<name>.log. Each fuzzer runs with a TMPDIR of
# its own, build/fuzz/tmp/<name>.
set -u -o pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$repo/build
logs=$build/test-logs
jobs=${ZBX_TEST_JOBS:-$(nproc 2>/dev/null || echo 4)}
[ "$jobs" -ge 1 ] 2>/dev/null || jobs=1
mkdir -p "$logs"

build_fuzzers() {
  CC=clang CXX=clang++ cmake -S "$repo" -B "$build/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZBX_BUILD_FUZZ=ON -DZBX_BUILD_TESTS=OFF -DZBX_WERROR=ON &&
    cmake --build "$build/fuzz" -j "$jobs" --target zbx_fuzzers
}

# run_one NAME SECONDS: one fuzzer in the background; its pid in last_pid.
run_one() {
  local name=$1 seconds=$2
  local corpus=$build/fuzz/corpus/$name
  mkdir -p "$corpus" "$build/fuzz/artifacts/$name"
  local seeds=()
  [ -d "$repo/fuzz/corpus/$name" ] && seeds=("$repo/fuzz/corpus/$name")
  # A temporary folder of its own: fuzzers that run side by side never meet
  # in the per-user one (the runtime's files there, their scratch files).
  local temp=$build/fuzz/tmp/$name
  rm -rf "$temp" && mkdir -p "$temp" && chmod 700 "$temp"
  # -close_fd_mask=1: the runtime's "error: " notices on standard output are not wanted here.
  TMPDIR=$temp "$build/fuzz/bin/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -close_fd_mask=1 -artifact_prefix="$build/fuzz/artifacts/$name/" "$corpus" "${seeds[@]}" \
    >"$logs/fuzz-$name.log" 2>&1 </dev/null &
  last_pid=$!
}

# The fuzzers in batches of jobs, so a machine with few cores gives each its
# time without the step's wall time growing past the budget.
run_fuzzers() {
  local names=() fuzzer
  if [ $# -gt 0 ]; then
    names=("$@")
  else
    for fuzzer in "$build/fuzz/bin/"*_fuzz; do
      [ -x "$fuzzer" ] && names+=("$(basename "$fuzzer")")
    done
  fi
  if [ ${#names[@]} -eq 0 ]; then
    echo "no fuzzers"
    return 0
  fi
  local batches=$(((${#names[@]} + jobs - 1) / jobs))
  local seconds
  if [ -n "${ZBX_FUZZ_SECONDS:-}" ]; then
    seconds=$ZBX_FUZZ_SECONDS
  else
    local budget=${ZBX_FUZZ_BUDGET:-$((jobs < 4 ? 120 : 180))}
    seconds=$((budget / batches))
    [ "$seconds" -gt 20 ] && seconds=20
    [ "$seconds" -lt 1 ] && seconds=1
  fi
  echo "${#names[@]} fuzzers, $jobs at a time ($batches batches), ${seconds}s each"
  local status=0 start i
  for ((start = 0; start < ${#names[@]}; start += jobs)); do
    local pids=() batch=("${names[@]:start:jobs}")
    for i in "${!batch[@]}"; do
      [ -x "$build/fuzz/bin/${batch[$i]}" ] || { echo "${batch[$i]}: no such fuzzer"; status=1; continue; }
      run_one "${batch[$i]}" "$seconds"
      pids[i]=$last_pid
    done
    for i in "${!pids[@]}"; do
      local name=${batch[$i]} log=$logs/fuzz-${batch[$i]}.log
      if wait "${pids[$i]}"; then
        local runs corpus_size
        runs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}')
        corpus_size=$(find "$build/fuzz/corpus/$name" -type f | wc -l)
        echo "$name: ${runs:-?} runs, corpus $corpus_size"
      else
        echo "$name: FAILED (log: $log)"
        tail -n 40 "$log"
        status=1
      fi
    done
  done
  return $status
}

case "${1:-}" in
  build) build_fuzzers ;;
  run)
    shift
    run_fuzzers "$@"
    ;;
  *) build_fuzzers && run_fuzzers "$@" ;;
esac
