#!/bin/bash
# The project's test command. On a fresh Debian machine (as root) it installs
# what is missing, then builds and tests everything:
#   linux, linux-asan   build, all tests
#   linux-tsan          build with ThreadSanitizer, all tests
#   windows             mingw-w64 cross build, all tests under Wine
#   consumer            cmake --install, then a program outside the tree that
#                       finds the package and links it (Linux, and Windows under Wine)
#   linux-release       build with the benchmarks, each run briefly
#   fuzz                clang libFuzzer targets, each run for a bounded time
#   e2e                 every tests/e2e/*.sh
# Every build treats compiler warnings as errors (ZBX_WERROR).
# Exits non-zero when anything fails and prints a summary at the end.
#
# Settings (environment):
#   ZBX_TEST_JOBS       parallel jobs (default: the number of processors)
#   ZBX_FUZZ_SECONDS    time per fuzzer (default 20)
#   ZBX_SKIP            space-separated steps to leave out, e.g. "fuzz e2e"
#   WINEPREFIX          the Wine prefix (default: build/wine, private to this script)
set -u -o pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo" || exit 1
build=$repo/build
logs=$build/test-logs
jobs=${ZBX_TEST_JOBS:-$(nproc 2>/dev/null || echo 4)}
fuzz_seconds=${ZBX_FUZZ_SECONDS:-20}
skip=" ${ZBX_SKIP:-} "
mkdir -p "$logs"

summary=()
failures=0
script_start=$(date +%s)

say() { printf '\n=== %s\n' "$*"; }

# step NAME COMMAND...: run one step with its output in build/test-logs/NAME.log,
# record the result; on failure show the end of the log.
step() {
  local name=$1
  shift
  local log=$logs/$name.log
  local start
  start=$(date +%s)
  say "$name"
  if "$@" >"$log" 2>&1; then
    summary+=("$(printf 'ok      %-24s %4ss' "$name" $(($(date +%s) - start)))")
    tail -n 3 "$log"
    return 0
  fi
  summary+=("$(printf 'FAILED  %-24s %4ss  (log: %s)' "$name" $(($(date +%s) - start)) "${log#"$repo"/}")")
  failures=$((failures + 1))
  echo "--- $name failed; the end of $log:"
  tail -n 80 "$log"
  return 1
}

skipped() { [[ "$skip" == *" $1 "* ]]; }
skip_note() { summary+=("$(printf 'skipped %-24s %s' "$1" "$2")"); }

# --- packages -----------------------------------------------------------------

# libclang-rt-dev: the sanitizer and fuzzer runtimes of the default clang, whatever its version.
# tmux: the console commands' test drives a real terminal through it.
# liblz4-dev, libzstd-dev, pkg-config: the codec benchmark's anchors (never linked into the runtime).
packages=(cmake ninja-build g++ googletest libgtest-dev libbenchmark-dev liblz4-dev libzstd-dev pkg-config
  clang libclang-rt-dev g++-mingw-w64-x86-64 wine64 emscripten chromium tmux)

install_missing() {
  local missing=()
  local p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    echo "all packages present"
    return 0
  fi
  echo "installing: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "not root and no sudo: install ${missing[*]}" >&2; return 1; }
    sudo=(sudo)
  fi
  # No questions (also without a terminal); through env, because sudo drops the caller's variables.
  local apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get)
  "${apt[@]}" update -q </dev/null && "${apt[@]}" install -y -q "${missing[@]}" </dev/null
}

# --- native builds ------------------------------------------------------------

configure_and_build() {  # preset
  cmake --preset "$1" -B "$build/$1" -DZBX_WERROR=ON && cmake --build "$build/$1" -j "$jobs"
}

# The prefix a test run needs: ThreadSanitizer's runtime cannot map its
# shadow memory on kernels with more address randomisation than it knows
# (vm.mmap_rnd_bits above 28); then the run goes without randomisation.
tsan_prefix=()
probe_tsan() {
  local dir=$build/tsan-probe
  mkdir -p "$dir"
  printf '#include <thread>\nint main() { std::thread t([] {}); t.join(); }\n' >"$dir/probe.cpp"
  c++ -fsanitize=thread -pthread "$dir/probe.cpp" -o "$dir/probe" || return 1
  if "$dir/probe" >"$dir/probe.log" 2>&1; then
    echo "ThreadSanitizer runs as it is"
    return 0
  fi
  cat "$dir/probe.log"
  if setarch "$(uname -m)" -R "$dir/probe"; then
    echo "ThreadSanitizer runs without address randomisation"
    tsan_prefix=(setarch "$(uname -m)" -R)
    return 0
  fi
  return 1
}

run_tests() {  # preset
  local prefix=()
  [ "$1" = linux-tsan ] && prefix=("${tsan_prefix[@]}")
  "${prefix[@]}" ctest --test-dir "$build/$1" -j "$jobs" --output-on-failure --no-tests=error
}

# --- Windows under Wine ---------------------------------------------------------

own_wine_prefix=0
if [ -z "${WINEPREFIX:-}" ]; then
  export WINEPREFIX=$build/wine
  own_wine_prefix=1
fi
export WINEDEBUG=${WINEDEBUG:--all}
wine_started=0

wine_start() {
  wine_started=1
  sh "$repo/cmake/wine_session.sh" start
}

wine_stop() {
  # Only a prefix of our own: a shared one may serve someone else's tests.
  if [ "$wine_started" -eq 1 ] && [ "$own_wine_prefix" -eq 1 ]; then
    sh "$repo/cmake/wine_session.sh" stop
  fi
  wine_started=0
}
trap wine_stop EXIT

# --- the installed package ----------------------------------------------------

# installed_headers_stand_alone PREFIX [toolchain]: the package holds no
# private platform header, and each installed header compiles on its own with
# only the installed ones (so none includes a header that was left out).
installed_headers_stand_alone() {
  local prefix=$1 toolchain=$2 header compiler=g++ extra
  extra=$(find "$prefix/include/runtime/platform" -name '*.h' ! -name native_handle.h)
  [ -z "$extra" ] || { echo "private platform headers installed: $extra"; return 1; }
  [ -f "$prefix/share/zbx/zembrix_page.html" ] || { echo "the page template is not installed"; return 1; }
  [ -n "$toolchain" ] && compiler=x86_64-w64-mingw32-g++
  for header in $(cd "$prefix/include" && find runtime -name '*.h' | sort); do
    echo "#include \"$header\"" | $compiler -std=c++17 -fsyntax-only -I "$prefix/include" -x c++ - ||
      { echo "installed header does not stand alone: $header"; return 1; }
  done
  echo "installed headers: $(cd "$prefix/include" && find runtime -name '*.h' | wc -l), each standing alone"
}

# consumer PRESET_DIR NAME [toolchain]: install PRESET_DIR, build tests/consumer
# against it, run it (under Wine for the Windows build).
consumer() {
  local from=$1 name=$2 toolchain=${3:-}
  local prefix=$build/$name/prefix out=$build/$name/build
  rm -rf "$build/$name"
  cmake --install "$from" --prefix "$prefix" || return 1
  installed_headers_stand_alone "$prefix" "$toolchain" || return 1
  local args=(-S "$repo/tests/consumer" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_PREFIX_PATH=$prefix")
  [ -n "$toolchain" ] && args+=("-DCMAKE_TOOLCHAIN_FILE=$toolchain")
  cmake "${args[@]}" && cmake --build "$out" || return 1
  # Into a file, not a pipe: a Wine helper process could hold a pipe open.
  if [ -n "$toolchain" ]; then
    /usr/lib/wine/wine64 "$out/zbx_consumer.exe" </dev/null >"$out/output.txt" || return 1
  else
    "$out/zbx_consumer" </dev/null >"$out/output.txt" || return 1
  fi
  local output
  output=$(tr -d '\r' <"$out/output.txt")
  echo "$output"
  [ "$output" = "consumer: 16 linked" ] || { echo "unexpected output: $output"; return 1; }
}

# --- benchmarks -----------------------------------------------------------------

run_benchmarks() {
  local bench found=0
  for bench in "$build/linux-release/bin/"*_bench; do
    [ -x "$bench" ] || continue
    found=1
    echo "--- $(basename "$bench")"
    timeout 300 "$bench" --benchmark_min_time=0.01 </dev/null || return 1
  done
  [ "$found" -eq 1 ] || echo "no benchmarks"
}

# --- fuzzers ----------------------------------------------------------------------

build_fuzzers() {
  CC=clang CXX=clang++ cmake -S "$repo" -B "$build/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZBX_BUILD_FUZZ=ON -DZBX_BUILD_TESTS=OFF -DZBX_WERROR=ON && cmake --build "$build/fuzz" -j "$jobs" --target zbx_fuzzers
}

# All fuzzers at once, each for fuzz_seconds; a corpus per fuzzer in the build
# folder, seeded from fuzz/corpus/<name> when that exists.
run_fuzzers() {
  local fuzzer name pids=() names=() status=0 i
  for fuzzer in "$build/fuzz/bin/"*_fuzz; do
    [ -x "$fuzzer" ] || continue
    name=$(basename "$fuzzer")
    local corpus=$build/fuzz/corpus/$name
    mkdir -p "$corpus" "$build/fuzz/artifacts/$name"
    local seeds=()
    [ -d "$repo/fuzz/corpus/$name" ] && seeds=("$repo/fuzz/corpus/$name")
    "$fuzzer" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/fuzz/artifacts/$name/" "$corpus" "${seeds[@]}" \
      >"$logs/fuzz-$name.log" 2>&1 </dev/null &
    pids+=($!)
    names+=("$name")
  done
  if [ ${#pids[@]} -eq 0 ]; then
    echo "no fuzzers"
    return 0
  fi
  for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
      echo "${names[$i]}: $(grep -E '^stat::number_of_executed_units' "$logs/fuzz-${names[$i]}.log")"
    else
      echo "${names[$i]}: FAILED (log: $logs/fuzz-${names[$i]}.log)"
      tail -n 40 "$logs/fuzz-${names[$i]}.log"
      status=1
    fi
  done
  return $status
}

# --- the Windows package ------------------------------------------------------------

# The ZIP a Windows user unpacks: pyrolan.exe beside its configuration template.
package_windows() {
  (cd "$build/windows" && cpack -G ZIP >/dev/null) || return 1
  local zip
  zip=$(ls "$build/windows/package/"*.zip 2>/dev/null | head -n 1)
  [ -n "$zip" ] || { echo "no ZIP was made"; return 1; }
  python3 - "$zip" <<'PY'
import sys, zipfile
names = zipfile.ZipFile(sys.argv[1]).namelist()
print("\n".join(names))
for wanted in ("pyrolan.exe", "emscripten.conf"):
    if not any(n.endswith("/" + wanted) for n in names):
        sys.exit("missing from the package: " + wanted)
PY
}

# --- end to end -------------------------------------------------------------------

# Every tests/e2e/*.sh, one after the other; pages' screenshots go to the logs.
run_e2e() {
  local script status=0 found=0
  export ZBX_TEST_LOGS=$logs CMAKE_BUILD_PARALLEL_LEVEL=$jobs
  for script in "$repo/tests/e2e/"*.sh; do
    [ -f "$script" ] || continue
    found=1
    echo "--- $(basename "$script")"
    if ! timeout 900 bash "$script" </dev/null; then
      echo "$(basename "$script"): FAILED"
      status=1
    fi
  done
  [ "$found" -eq 1 ] || echo "no end-to-end scripts"
  return $status
}

# --- the run ----------------------------------------------------------------------

step packages install_missing || { echo "cannot install the packages"; exit 1; }

# A sanitizer report fails the test that caused it, with a stack trace.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1 second_deadlock_stack=1}

for preset in linux linux-asan linux-tsan; do
  if skipped "$preset"; then skip_note "$preset" "ZBX_SKIP"; continue; fi
  # The probe runs in this shell (a step is no subshell): run_tests needs the prefix it finds.
  if [ "$preset" = linux-tsan ]; then step tsan-probe probe_tsan || continue; fi
  step "build-$preset" configure_and_build "$preset" && step "test-$preset" run_tests "$preset"
done

if skipped windows; then
  skip_note windows "ZBX_SKIP"
else
  step wine-session wine_start &&
    step build-windows configure_and_build windows && step test-windows run_tests windows &&
    step package-windows package_windows
fi

if skipped consumer; then
  skip_note consumer "ZBX_SKIP"
else
  [ -f "$build/linux/build.ninja" ] && step consumer-linux consumer "$build/linux" consumer-linux
  [ -f "$build/windows/build.ninja" ] && step consumer-windows consumer "$build/windows" consumer-windows \
    "$repo/cmake/mingw-w64-x86_64.cmake"
fi
wine_stop

if skipped bench; then
  skip_note bench "ZBX_SKIP"
else
  step build-linux-release configure_and_build linux-release && step bench-brief run_benchmarks
fi

if skipped fuzz; then
  skip_note fuzz "ZBX_SKIP"
else
  step build-fuzz build_fuzzers && step fuzz run_fuzzers
fi

if skipped e2e; then skip_note e2e "ZBX_SKIP"; else step e2e run_e2e; fi

say "summary ($(($(date +%s) - script_start))s)"
printf '%s\n' "${summary[@]}"
passes=0
for line in "${summary[@]}"; do [[ "$line" == ok* ]] && passes=$((passes + 1)); done
echo "steps: $passes passed, $failures failed"
if [ "$failures" -ne 0 ]; then
  echo "$failures step(s) FAILED"
  exit 1
fi
echo "all steps passed"
