#!/bin/bash
# The project's test command. On a fresh Debian machine (as root) it installs
# what is missing, then builds and tests everything:
#   format              every C++ file laid out as .clang-format says
#   reference           the reference of the runtime's calls (Doxygen, build/reference;
#                       a warning, such as a public call without a description, fails it)
#   linux, linux-asan   build, all tests
#   linux-tsan          build with ThreadSanitizer, the test modules that start threads
#   kit                 the release kit: the runtime built for the web (build/web-runtime),
#                       zembrix-html5-<version>-windows.zip (from build/windows) and
#                       -linux.tar.gz (from build/linux-release), each unpacked and used:
#                       tests/kit/windows_kit.sh under Wine, tests/kit/linux_kit.sh in Chromium
#   windows             mingw-w64 cross build, all tests under Wine (a module that fails is run
#                       once more; one that passes only then is named in the summary as flaky)
#   consumer            cmake --install, then a program outside the tree that
#                       finds the package and links it (Linux, and Windows under Wine)
#   linux-release       build with the benchmarks (the tests run in the other builds), each
#                       run briefly
#   fuzz                clang libFuzzer targets, each run for a bounded time
#   e2e                 every tests/e2e/*.sh
# Every build treats compiler warnings as errors (ZBX_WERROR).
# Exits non-zero when anything fails and prints a summary at the end.
#
# Settings (environment):
#   ZBX_TEST_JOBS       parallel jobs (default: the number of processors)
#   ZBX_FUZZ_SECONDS    time per fuzzer (unset: 20, cut so the fuzz step stays
#                       within ZBX_FUZZ_BUDGET seconds, default 180, 120 below 4 jobs; see scripts/fuzz.sh)
#   ZBX_SKIP            space-separated steps to leave out, e.g. "fuzz e2e"
#   WINEPREFIX          the Wine prefix (default: build/wine, private to this script)
set -u -o pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo" || exit 1
build=$repo/build
logs=$build/test-logs
jobs=${ZBX_TEST_JOBS:-$(nproc 2>/dev/null || echo 4)}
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
# nginx, openssl: the TLS proxy and its test certificate in the secure-WebSocket page test.
# liblz4-dev, libzstd-dev, pkg-config: the codec benchmark's anchors (never linked into the runtime).
packages=(cmake ninja-build g++ googletest libgtest-dev libbenchmark-dev liblz4-dev libzstd-dev pkg-config
  clang clang-format libclang-rt-dev g++-mingw-w64-x86-64 wine64 emscripten chromium tmux nginx openssl doxygen)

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

# Every build knows the web runtime's folder, so its cpack makes the release kit.
web_runtime=$build/web-runtime

configure_and_build() {  # preset [cmake -D settings...]
  local preset=$1
  shift
  cmake --preset "$preset" -B "$build/$preset" -DZBX_WERROR=ON "-DZBX_WEB_RUNTIME_BUILD=$web_runtime" \
    "-DZBX_REFERENCE_DIR=$build/reference/html" "$@" &&
    cmake --build "$build/$preset" -j "$jobs"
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
  local prefix=() repeat=()
  [ "$1" = linux-tsan ] && prefix=("${tsan_prefix[@]}")
  # Under a loaded Wine a process start now and then fails outright (run_program
  # answers -1); a module that fails is run once more, and a module that passes
  # only then is named in the summary with its first failure's output.
  if [ "$1" = windows ]; then
    repeat=(--repeat until-pass:2)
    "${prefix[@]}" ctest --test-dir "$build/$1" -j "$jobs" --output-on-failure --no-tests=error "${repeat[@]}" |
      tee "$logs/ctest-$1.out"
    local status=$?
    note_repeated "$1" "$logs/ctest-$1.out"
    return $status
  fi
  "${prefix[@]}" ctest --test-dir "$build/$1" -j "$jobs" --output-on-failure --no-tests=error
}

# note_repeated PRESET CTEST_OUTPUT: every test that failed and then passed
# when repeated goes into the summary (repeated=()) with the start of its
# first failure, and that failure's whole output into
# build/test-logs/PRESET-TEST-first-failure.log.
repeated=()
note_repeated() {
  local name
  while IFS= read -r name; do
    [ -n "$name" ] || continue
    local kept=$logs/$1-$name-first-failure.log
    repeated+=("$(printf 'flaky   %-24s failed once, passed when repeated (log: %s)' "$1/$name" "${kept#"$repo"/}")")
    # The status line, then the output from its first failure report on (or its end).
    local excerpt
    excerpt=$(awk 'NR > 1 && /Failure|FAILED|[Ee]rror|Timeout|Exception/ { shown = 1 } shown' "$kept" | head -n 20)
    [ -n "$excerpt" ] || excerpt=$(tail -n +2 "$kept" | tail -n 20)
    while IFS= read -r line; do repeated+=("        | $line"); done < <(head -n 1 "$kept" && echo "$excerpt")
  done < <(python3 - "$2" "$logs/$1" <<'PY'
import re, sys
status = re.compile(r"^\s*(?:\d+/\d+ )?Test\s+#\d+: (\S+) \.*\s*(\*\*\*.*|Passed|Failed|Not Run).*$")
other = re.compile(r"^\s+Start\s+\d+: |^\d+% tests passed")
first = {}  # test name -> the output of its first failure
passed_after = []
current = None
for line in open(sys.argv[1], errors="replace").read().splitlines():
    m = status.match(line)
    if m:
        name, result = m.group(1), m.group(2)
        current = None
        if result == "Passed":
            if name in first and name not in passed_after:
                passed_after.append(name)
        elif name not in first:
            first[name] = [line]
            current = name
        continue
    if other.match(line):
        current = None
    elif current is not None:
        first[current].append(line)
for name in passed_after:
    with open("%s-%s-first-failure.log" % (sys.argv[2], name), "w") as out:
        out.write("\n".join(first[name]).rstrip() + "\n")
    print(name)
PY
  )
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
# private platform header (each platform header in it is included by another
# installed header), and each installed header compiles on its own with only
# the installed ones (so none includes a header that was left out).
installed_headers_stand_alone() {
  local prefix=$1 toolchain=$2 header compiler=g++ name
  for header in "$prefix/include/runtime/platform/"*.h; do
    name=runtime/platform/$(basename "$header")
    grep -rqF --exclude="$(basename "$header")" "#include \"$name\"" "$prefix/include/runtime" ||
      { echo "private platform header installed: $name"; return 1; }
  done
  [ -f "$prefix/share/zbx/zembrix_page.html" ] || { echo "the page template is not installed"; return 1; }
  [ -n "$toolchain" ] && compiler=x86_64-w64-mingw32-g++-posix  # the toolchain's compiler (posix threads)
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
    # A benchmark that stops with an error still exits 0: its report says so.
    timeout 300 "$bench" --benchmark_min_time=0.01 </dev/null 2>&1 | tee "$build/bench-brief.out"
    [ "${PIPESTATUS[0]}" -eq 0 ] || return 1
    if grep -q "ERROR OCCURRED" "$build/bench-brief.out"; then
      echo "$(basename "$bench"): a benchmark stopped with an error"
      return 1
    fi
  done
  [ "$found" -eq 1 ] || echo "no benchmarks"
}

# --- fuzzers ----------------------------------------------------------------------
# scripts/fuzz.sh builds them and runs them in batches of ZBX_TEST_JOBS.

build_fuzzers() { bash "$repo/scripts/fuzz.sh" build; }
run_fuzzers() { bash "$repo/scripts/fuzz.sh" run; }

# --- the release kit ------------------------------------------------------------------

# The runtime compiled for the web, installed by the kits as lib/web. Emscripten
# needs a configuration before pyrolan has installed its own: the template.
build_web_runtime() {
  local node_path=${NODE_PATH:-}
  [ -z "$node_path" ] && [ -d /usr/share/nodejs ] && node_path=/usr/share/nodejs
  EM_CONFIG=$repo/app/templates/posix/emscripten.conf NODE_PATH=$node_path \
    emcmake cmake -S "$repo" -B "$web_runtime" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZBX_BUILD_TESTS=OFF \
    -DZBX_WERROR=ON -DZBX_INSTALL_LIBDIR=lib/web &&
    EM_CONFIG=$repo/app/templates/posix/emscripten.conf NODE_PATH=$node_path \
      cmake --build "$web_runtime" -j "$jobs"
}

# package_kit PRESET: cpack makes the kit in build/PRESET/package; its list of
# files must hold what a user builds with. Prints the list and the size.
package_kit() {
  local dir=$build/$1
  rm -rf "$dir/package"
  (cd "$dir" && cpack) || return 1
  local archive
  archive=$(ls "$dir/package/"zembrix-html5-*.zip "$dir/package/"zembrix-html5-*.tar.gz 2>/dev/null)
  [ -n "$archive" ] && [ "$(echo "$archive" | wc -l)" -eq 1 ] || { echo "not one kit archive: $archive"; return 1; }
  python3 - "$archive" <<'PY'
import os, sys, tarfile, zipfile
path = sys.argv[1]
if path.endswith(".zip"):
    names = zipfile.ZipFile(path).namelist()
    pyrolan = "bin/pyrolan.exe"
else:
    names = tarfile.open(path).getnames()
    pyrolan = "bin/pyrolan"
top = os.path.basename(path).replace(".tar.gz", "").replace(".zip", "")
print("\n".join(sorted(names)))
wanted = [pyrolan, "bin/emscripten.conf", "lib/web/libzbx.a", "lib/libzbx.a", "lib/cmake/zbx/zbxConfig.cmake",
          "include/runtime/zbx.h", "share/zbx/zembrix_page.html", "docs/html5_guide.md", "README.md",
          "examples/hello/hello.app/main.cpp", "examples/hello/hello.app/Media/greeting.txt",
          "build_html5.bat", "build_html5.sh", "serve_html5.bat", "serve_html5.sh", "bin/serve_html5.py",
          "share/zbx/html5_flags.txt", "docs/web_platform.md"]
missing = [w for w in wanted if top + "/" + w not in names]
if missing:
    sys.exit("missing from %s: %s" % (os.path.basename(path), ", ".join(missing)))
print("%s: %d bytes, %d entries" % (os.path.basename(path), os.path.getsize(path), len(names)))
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

if skipped format; then skip_note format "ZBX_SKIP"; else step format bash "$repo/scripts/check_format.sh"; fi
if skipped reference; then
  skip_note reference "ZBX_SKIP"
else
  step reference bash "$repo/tests/kit/reference.sh" "$build/reference"
fi

# A sanitizer report fails the test that caused it, with a stack trace.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1 second_deadlock_stack=1}

for preset in linux linux-asan linux-tsan; do
  if skipped "$preset"; then skip_note "$preset" "ZBX_SKIP"; continue; fi
  # The probe runs in this shell (a step is no subshell): run_tests needs the prefix it finds.
  if [ "$preset" = linux-tsan ]; then step tsan-probe probe_tsan || continue; fi
  step "build-$preset" configure_and_build "$preset" && step "test-$preset" run_tests "$preset"
done

if skipped kit; then skip_note kit "ZBX_SKIP"; else step build-web-runtime build_web_runtime; fi

if skipped windows; then
  skip_note windows "ZBX_SKIP"
else
  step wine-session wine_start &&
    step build-windows configure_and_build windows && step test-windows run_tests windows &&
    if ! skipped kit; then
      step package-windows package_kit windows &&
        step kit-windows bash "$repo/tests/kit/windows_kit.sh" "$build/windows"
    fi
fi

if skipped consumer; then
  skip_note consumer "ZBX_SKIP"
else
  [ -f "$build/linux/build.ninja" ] && step consumer-linux consumer "$build/linux" consumer-linux
  [ -f "$build/windows/build.ninja" ] && step consumer-windows consumer "$build/windows" consumer-windows \
    "$repo/cmake/mingw-w64-x86_64.cmake"
fi
wine_stop

if skipped bench && skipped kit; then
  skip_note bench "ZBX_SKIP"
elif step build-linux-release configure_and_build linux-release -DZBX_BUILD_TESTS=OFF; then
  if skipped bench; then skip_note bench "ZBX_SKIP"; else step bench-brief run_benchmarks; fi
  if ! skipped kit; then
    step package-linux package_kit linux-release &&
      step kit-linux bash "$repo/tests/kit/linux_kit.sh" "$build/linux-release"
  fi
fi

if skipped fuzz; then
  skip_note fuzz "ZBX_SKIP"
else
  step build-fuzz build_fuzzers && step fuzz run_fuzzers
fi

if skipped e2e; then skip_note e2e "ZBX_SKIP"; else step e2e run_e2e; fi

say "summary ($(($(date +%s) - script_start))s)"
printf '%s\n' "${summary[@]}"
[ ${#repeated[@]} -eq 0 ] || printf '%s\n' "${repeated[@]}"
passes=0
for line in "${summary[@]}"; do [[ "$line" == ok* ]] && passes=$((passes + 1)); done
echo "steps: $passes passed, $failures failed"
if [ "$failures" -ne 0 ]; then
  echo "$failures step(s) FAILED"
  exit 1
fi
echo "all steps passed"
