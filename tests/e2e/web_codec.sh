#!/bin/bash
# The archive codec as a page runs it: the runtime built for the web (the
# library the release kit ships as lib/web: wasm32, no SSE2, so the codec's
# portable match path), and the codec's unit and differential tests linked
# against that very library and run under Node. The native builds take the
# SSE2 path; the CTest module files_portable_codec covers the portable path
# on 64 bits, this script the build that ships.
set -u
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=${ZBX_BUILD_DIR:-$repo/build}
web="$build/web"  # the web runtime's build, shared with scripts/build_html5.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

if [ -z "${NODE_PATH:-}" ] && [ -d /usr/share/nodejs ]; then export NODE_PATH=/usr/share/nodejs; fi
export EM_CONFIG=${EM_CONFIG:-$repo/app/templates/posix/emscripten.conf}

fail() {
  echo "web_codec: $1" >&2
  [ -f "${2:-}" ] && tail -n 40 "$2" >&2
  exit 1
}

# The same configuration scripts/build_html5.sh gives the web runtime.
if [ ! -f "$web/build.ninja" ]; then
  emcmake cmake -S "$repo" -B "$web" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZBX_BUILD_TESTS=OFF \
    >"$scratch/configure.log" 2>&1 || fail "cannot configure the web runtime" "$scratch/configure.log"
fi
cmake --build "$web" --target zbx_runtime >"$scratch/build.log" 2>&1 ||
  fail "cannot build the web runtime" "$scratch/build.log"
library=$(find "$web/" -name libzbx.a | head -n 1)  # (the slash: the folder may be a link)
[ -n "$library" ] || fail "no libzbx.a in $web"

gtest=/usr/src/googletest/googletest
em++ -std=c++17 -O2 -I"$repo" -I"$gtest/include" -I"$gtest" \
  "$gtest/src/gtest-all.cc" "$gtest/src/gtest_main.cc" \
  "$repo/tests/files/archive_codec_test.cpp" "$repo/tests/files/archive_codec_differential_test.cpp" \
  "$library" -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -o "$scratch/codec_tests.js" >"$scratch/em.log" 2>&1 ||
  fail "cannot build the codec's tests for the web" "$scratch/em.log"

# This Emscripten's loader fetches the wasm file by path where Node offers
# fetch; without it, it reads the file.
node_args=()
node --no-experimental-fetch -e 0 2>/dev/null && node_args=(--no-experimental-fetch)
(cd "$scratch" && timeout 300 node "${node_args[@]}" codec_tests.js) >"$scratch/run.log" 2>&1 ||
  fail "the codec's tests failed under Node" "$scratch/run.log"
grep -q "^\[  PASSED  \] [1-9][0-9]* tests\." "$scratch/run.log" || fail "no test passed" "$scratch/run.log"
grep "^\[  PASSED  \]" "$scratch/run.log"
echo "web_codec: the codec's tests pass in the web build ($(basename "$library") under Node)"
