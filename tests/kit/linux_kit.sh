#!/bin/bash
# The Linux release kit as a user gets it: the guide's kit commands (its
# ```bash blocks), as they stand, unpack the archive in an empty folder
# outside the repository and build the kit's example; the kit's
# build_html5.sh then builds a project of this test's own; nothing on PATH but
# Debian's emscripten and the basic tools a shell script needs (no CMake,
# Ninja or native compiler, nothing of the repository). Both pages are served
# on 127.0.0.1 and run in headless Chromium. Then a native program is built
# against the kit's CMake package and run.
#   linux_kit.sh [LINUX_BUILD_DIR]   (default: build/linux-release)
set -u
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
linux_build=${1:-$repo/build/linux-release}
. "$here/../e2e/lib/browser.sh"

fail() { echo "linux_kit: $*" >&2; exit 1; }

archives=("$linux_build/package/"zembrix-html5-*-linux.tar.gz)
[ ${#archives[@]} -eq 1 ] && [ -f "${archives[0]}" ] || fail "expected one kit archive in $linux_build/package"
archive=${archives[0]}
kit_name=$(basename "$archive" .tar.gz)

E2E_SCRATCH=$(mktemp -d)
trap e2e_cleanup EXIT
case "$E2E_SCRATCH/" in "$repo"/*) fail "the scratch folder $E2E_SCRATCH is inside the repository" ;; esac

# --- a PATH with Debian's emscripten and the shell's basic tools only -----------------
tools="$E2E_SCRATCH/tools"
mkdir -p "$tools"
for tool in em++ emcc python3 node sh bash env basename dirname find sort id sed cat tail head \
  mkdir rm cp mv ls readlink uname tr wc tar gzip; do
  found=$(command -v "$tool") || fail "$tool is not installed"
  ln -s "$found" "$tools/$tool"
done
# Emscripten runs binaryen's tools from PATH; they come with Debian's package.
for found in $(dpkg -L binaryen | grep '^/usr/bin/'); do ln -s "$found" "$tools/$(basename "$found")"; done
for absent in cmake ninja g++ c++ gcc clang++ make; do
  if PATH="$tools" command -v "$absent" >/dev/null 2>&1; then fail "$absent is reachable"; fi
done
export HOME="$E2E_SCRATCH/home" XDG_DATA_HOME="$E2E_SCRATCH/data" TMPDIR="$E2E_SCRATCH/tmp"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$TMPDIR"
unset EMSDK EM_CONFIG NODE_PATH PROJECT_PATH PROJECT_NAME

# --- the guide's kit commands, as they stand, in an empty folder with the archive -------
downloads="$E2E_SCRATCH/Tom & Jerry's downloads"
mkdir -p "$downloads"
[ -z "$(ls -A "$downloads")" ] || fail "$downloads is not empty"
cp "$archive" "$downloads/"
guide_commands="$E2E_SCRATCH/guide_kit.sh"
python3 - "$repo/docs/html5_guide.md" "$guide_commands" <<'PY' || fail "no kit commands in the guide"
import sys
lines = open(sys.argv[1]).read().split("\n")
blocks, block = [], None
for line in lines:
    if block is None and line.strip() == "```bash":
        block = []
    elif block is not None and line.strip() == "```":
        blocks.append("\n".join(block))
        block = None
    elif block is not None:
        block.append(line)
if block is not None or not blocks:
    sys.exit("linux_kit: no closed ```bash block in the guide")
open(sys.argv[2], "w").write("set -eu\n" + "\n".join(blocks) + "\n")
PY
(cd "$downloads" && PATH="$tools" bash "$guide_commands") >"$E2E_SCRATCH/hello.log" 2>&1 ||
  { tail -n 40 "$E2E_SCRATCH/hello.log" >&2; fail "the guide's kit commands failed"; }
kit="$downloads/$kit_name"
[ -x "$kit/build_html5.sh" ] || fail "the archive has no executable $kit_name/build_html5.sh"
cmp -s "$kit/docs/html5_guide.md" "$repo/docs/html5_guide.md" || fail "the kit's guide is not this guide"
leaks=$(grep -rlIF "$repo" "$kit" || true)
[ -z "$leaks" ] || fail "kit files name the repository's folder: $leaks"

# run_kit LOG ARGS...: the kit's command from the kit's folder, with the small PATH.
run_kit() {
  local log=$1
  shift
  (cd "$kit" && PATH="$tools" bash build_html5.sh "$@") >"$log" 2>&1
}

# show_page DIST PAGE PNG LINE...: DIST served, PAGE loaded in Chromium; its
# console and output area show each LINE and end with "exit".
show_page() {
  local dist=$1 page=$2 png=$3 console="$E2E_SCRATCH/console-$2.txt" line
  shift 3
  e2e_serve "$dist" || return 1
  e2e_console "http://127.0.0.1:$E2E_PORT/$page.html" "$console" \
    --screenshot "$png" --page-state "$E2E_SCRATCH/page-$page.json" || return 1
  kill "$E2E_SERVER_PID" 2>/dev/null
  wait "$E2E_SERVER_PID" 2>/dev/null
  E2E_SERVER_PID=""
  for line in "$@"; do e2e_expect_line "$console" "$line" || return 1; done
  [ "$(tail -n 1 "$console")" = "exit" ] || { echo "linux_kit: the last console line is not exit" >&2; return 1; }
  e2e_expect_page "$E2E_SCRATCH/page-$page.json" "$page" "$@" || return 1
  e2e_expect_png "$png"
}
logs=$(e2e_logs)

# --- the kit's example, built by the guide's commands ------------------------------------
grep -qxF "== the page: $kit/examples/hello/distribute/HTML5/hello.html" "$E2E_SCRATCH/hello.log" ||
  { cat "$E2E_SCRATCH/hello.log" >&2; fail "the command does not say where the example's page is"; }
show_page "$kit/examples/hello/distribute/HTML5" hello "$logs/linux_kit-hello.png" \
  "Hello from the Zembrix runtime!" "This line came from the Media folder." "Platform: HTML5" ||
  fail "the example's page"
echo "example: built with the kit and shown"

# --- a project of its own: two sources, one in a sub-folder; a .cpp in Media is data ---
project="$E2E_SCRATCH/games (mine)/Knight"
app="$project/Knight.app"
mkdir -p "$app/src" "$app/Media"
printf 'A knight rides out.\nHe finds the dragon asleep.\n' >"$app/Media/ride.txt"
printf 'This is no C++ and must not be compiled.\n' >"$app/Media/notes.cpp"
cat >"$app/src/verse.cpp" <<'CPP'
#include "runtime/zbx.h"

// "Verse n of total", made in a source of its own.
zbx::RtString verse(int n, int total) {
  zbx::RtString text = zbx::RtString("Verse ") + n;
  text.append_text(" of ");
  return text + total;
}
CPP
cat >"$app/main.cpp" <<'CPP'
// Knight: reads its Media file line by line and numbers the lines.
#include "runtime/zbx.h"

zbx::RtString verse(int n, int total);

namespace {

void settings() {
  zbx::RtString name("Knight");
  zbx::program_name().swap(name);
}

void say(const zbx::RtString& text) {
  zbx::RtString line(text);
  line.append_char('\n');
  zbx::print_text(line.c_str());
}

int knight_main() {
  if (!zbx::open_channel(1, "Media/ride.txt", 1)) {
    say(zbx::RtString("The ride is missing."));
    return 1;
  }
  int n = 0;
  while (!zbx::channel_at_end(1)) {
    zbx::RtString line;
    zbx::channel_read_line(line, 1);
    say(verse(++n, 2) + ": " + line);
  }
  zbx::close_channel(1);
  zbx::RtString key("");
  zbx::RtString platform;
  say(zbx::RtString("Ridden on: ") + zbx::platform_info(platform, key));
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return zbx::program_entry(argc, argv, {settings, knight_main, nullptr}); }
CPP
run_kit "$E2E_SCRATCH/knight.log" "$project" ||
  { tail -n 40 "$E2E_SCRATCH/knight.log" >&2; fail "the kit's command failed for the project"; }
grep -qxF "== building Knight with pyrolan (2 source files)" "$E2E_SCRATCH/knight.log" ||
  { cat "$E2E_SCRATCH/knight.log" >&2; fail "the command did not take the project's two sources"; }
for file in Knight.html Knight.js Knight.wasm Knight.data; do
  [ -s "$project/distribute/HTML5/$file" ] || fail "the project's distribution lacks $file"
done
show_page "$project/distribute/HTML5" Knight "$logs/linux_kit-knight.png" \
  "Verse 1 of 2: A knight rides out." "Verse 2 of 2: He finds the dragon asleep." "Ridden on: HTML5" ||
  fail "the project's page"
echo "own project: built with the kit and shown"

# --- a compile that fails: pyrolan's status, nothing new distributed ---------------------
printf 'int broken( {\n' >"$app/src/broken.cpp"
rm -rf "$project/distribute"
status=0
run_kit "$E2E_SCRATCH/broken.log" "$project" || status=$?
[ "$status" -ne 0 ] || fail "a broken source gave status 0"
grep -q "the HTML5 build failed (pyrolan's status $status" "$E2E_SCRATCH/broken.log" ||
  { cat "$E2E_SCRATCH/broken.log" >&2; fail "no failure message"; }
[ ! -e "$project/distribute/HTML5/Knight.html" ] || fail "a failed compile distributed a page"
echo "broken source: status $status, nothing distributed"

# --- no arguments: the usage and status 2 -------------------------------------------------
status=0
run_kit "$E2E_SCRATCH/usage.log" || status=$?
[ "$status" -eq 2 ] || fail "build_html5.sh without arguments ended with $status, not 2"
grep -qF "bash build_html5.sh PROJECT_FOLDER [NAME]" "$E2E_SCRATCH/usage.log" ||
  { cat "$E2E_SCRATCH/usage.log" >&2; fail "no usage text"; }
echo "no arguments: the usage, status 2"

# --- the native runtime through the kit's CMake package --------------------------------
consumer="$E2E_SCRATCH/consumer"
cmake -S "$repo/tests/consumer" -B "$consumer" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$kit" >"$E2E_SCRATCH/consumer.log" 2>&1 &&
  cmake --build "$consumer" >>"$E2E_SCRATCH/consumer.log" 2>&1 ||
  { tail -n 30 "$E2E_SCRATCH/consumer.log" >&2; fail "a program does not build against the kit's native runtime"; }
grep -qF "zbx_DIR:PATH=$kit/lib/cmake/zbx" "$consumer/CMakeCache.txt" || fail "the package was not found in the kit"
output=$("$consumer/zbx_consumer" </dev/null)
[ "$output" = "consumer: 16 linked" ] || fail "the native program printed: $output"
echo "native runtime: the consumer links against the kit's package and runs"
echo "linux_kit: ok ($(wc -c <"$archive") bytes: $(basename "$archive"))"
