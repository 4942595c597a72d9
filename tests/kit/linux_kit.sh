#!/bin/bash
# The Linux release kit as a user gets it: the kit's guide's commands (its
# ```sh and ```bash blocks), as they stand, make the guide's game, unpack the
# archive in an empty folder outside the repository (its name holds letters
# beyond ASCII, a blank and an "&") and build the game with the kit's command
# alone; nothing on PATH but Debian's emscripten and the basic tools a shell
# script needs (no CMake, Ninja or native compiler, nothing of the repository,
# no NODE_PATH). The game's page, served on 127.0.0.1 in headless Chromium,
# answers within 100 ms while its loop runs and gets a typed key. The kit's
# example and a project "Drachenhöhle" in "Spiele Ä & Co" build and show; an
# Emscripten of another version is refused, none at all said in one
# paragraph; serve_html5.sh --watch rebuilds a changed source and the open
# page reloads itself. Then a native program is built against the kit's CMake
# package and run.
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
  mkdir rm cp mv ls readlink uname tr wc tar gzip sleep; do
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

# --- the kit guide's commands, as they stand, in an empty folder with the archive ------
downloads="$E2E_SCRATCH/Téléchargements de Tom & Jerry"
mkdir -p "$downloads"
[ -z "$(ls -A "$downloads")" ] || fail "$downloads is not empty"
cp "$archive" "$downloads/"
guide_commands="$E2E_SCRATCH/guide_kit.sh"
kit_guide="$E2E_SCRATCH/kit_guide.md"
python3 - "$repo/docs/html5_guide.md" "$guide_commands" "$kit_guide" <<'PY' || fail "no kit commands in the guide"
import re, sys
text = open(sys.argv[1]).read()
# The kit's guide: without the part on the repository.
text = re.sub(r"<!-- repository -->.*<!-- /repository -->\n?", "", text, flags=re.S)
open(sys.argv[3], "w").write(text)
blocks, block = [], None
for line in text.split("\n"):
    if block is None and line.strip() in ("```sh", "```bash"):
        block = []
    elif block is not None and line.strip() == "```":
        blocks.append("\n".join(block))
        block = None
    elif block is not None:
        block.append(line)
if block is not None or not any("build_html5.sh" in b for b in blocks):
    sys.exit("linux_kit: no closed block with the kit's command in the guide")
open(sys.argv[2], "w").write("set -eu\n" + "\n".join(blocks) + "\n")
PY
(cd "$downloads" && PATH="$tools" bash "$guide_commands") >"$E2E_SCRATCH/dragon.log" 2>&1 ||
  { tail -n 40 "$E2E_SCRATCH/dragon.log" >&2; fail "the guide's kit commands failed"; }
kit="$downloads/$kit_name"
[ -x "$kit/build_html5.sh" ] || fail "the archive has no executable $kit_name/build_html5.sh"
cmp -s "$kit/docs/html5_guide.md" "$kit_guide" || fail "the kit's guide is not this guide without its repository part"
grep -qiF "repository" "$kit/docs/html5_guide.md" "$kit/README.md" && fail "the kit's guide or README speaks of the repository"
[ -f "$kit/docs/web_platform.md" ] || fail "the kit lacks docs/web_platform.md"
leaks=$(grep -rlIF "$repo" "$kit" || true)
[ -z "$leaks" ] || fail "kit files name the repository's folder: $leaks"
logs=$(e2e_logs)

# --- the guide's game: answers while its loop runs, and takes a typed key ---------------
dragon="$HOME/games/Dragon"
grep -qxF "== the page: $dragon/distribute/HTML5/Dragon.html" "$E2E_SCRATCH/dragon.log" ||
  { cat "$E2E_SCRATCH/dragon.log" >&2; fail "the command does not say where the game's page is"; }
e2e_serve "$dragon/distribute/HTML5" || fail "no server for the game"
mkdir -p "$E2E_SCRATCH/game-profile"
python3 "$here/../e2e/lib/guide_game.py" "http://127.0.0.1:$E2E_PORT/Dragon.html" "$E2E_SCRATCH/game-profile" ||
  fail "the guide's game in the page"
kill "$E2E_SERVER_PID" 2>/dev/null
wait "$E2E_SERVER_PID" 2>/dev/null
E2E_SERVER_PID=""
echo "the guide's game: built by the kit's command alone, answers while its loop runs, takes a key"

# --- serve_html5.sh --watch: a changed source rebuilt, the open page reloads itself ------
serve_log="$E2E_SCRATCH/serve.log"
(cd "$downloads" && PATH="$tools" exec bash "$kit/serve_html5.sh" "$dragon" --watch --no-browser) >"$serve_log" 2>&1 &
serve_pid=$!
trap 'kill "$serve_pid" 2>/dev/null; e2e_cleanup' EXIT
url=""
for _ in $(seq 1 100); do
  url=$(sed -n 's/^== serving .* on this machine only: \(http:.*\)$/\1/p' "$serve_log")
  [ -n "$url" ] && break
  sleep 0.1
done
case "$url" in http://127.0.0.1:*/Dragon.html) ;; *) cat "$serve_log" >&2; fail "serve_html5.sh gave no address on 127.0.0.1" ;; esac
mkdir -p "$E2E_SCRATCH/watch-profile"
python3 - "$here/../e2e/lib" "$url" "$E2E_SCRATCH/watch-profile" "$dragon/Dragon.app/main.cpp" <<'PY' ||
import sys, time
sys.path.insert(0, sys.argv[1])
from devtools import Browser
url, profile, source = sys.argv[2:5]
browser = Browser(profile)
try:
    browser.open(url)
    if browser.wait_line(lambda l: l.startswith("The dragon sleeps."), 60) is None:
        sys.exit("watch: the served page did not start")
    text = open(source).read()
    open(source, "w").write(text.replace("The dragon sleeps. Type", "The red dragon sleeps. Type"))
    changed = time.time()
    if browser.wait_line(lambda l: l.startswith("The red dragon sleeps."), 120) is None:
        sys.exit("watch: the open page did not show the changed source")
    print("watch: the changed source ran in the open page %.1f s after the change" % (time.time() - changed))
finally:
    browser.close()
PY
  { cat "$serve_log" >&2; fail "serve_html5.sh --watch"; }
grep -qF "== rebuilt: the open page reloads itself" "$serve_log" || { cat "$serve_log" >&2; fail "no rebuild said"; }
kill "$serve_pid" 2>/dev/null
wait "$serve_pid" 2>/dev/null
echo "serve_html5.sh --watch: served on 127.0.0.1, rebuilt a changed source, the page reloaded itself"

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

# --- the kit's example, as its README builds it -----------------------------------------
run_kit "$E2E_SCRATCH/hello.log" examples/hello || { tail -n 40 "$E2E_SCRATCH/hello.log" >&2; fail "the example's build"; }
grep -qxF "== the page: $kit/examples/hello/distribute/HTML5/hello.html" "$E2E_SCRATCH/hello.log" ||
  { cat "$E2E_SCRATCH/hello.log" >&2; fail "the command does not say where the example's page is"; }
show_page "$kit/examples/hello/distribute/HTML5" hello "$logs/linux_kit-hello.png" \
  "Hello from the Zembrix runtime!" "This line came from the Media folder." "Platform: HTML5" ||
  fail "the example's page"
echo "example: built with the kit and shown"

# --- Emscripten of another version, and none --------------------------------------------
old_sdk="$E2E_SCRATCH/old emscripten"
mkdir -p "$old_sdk"
printf '#!/bin/sh\necho "em++ of the old SDK ran" >&2\nexit 0\n' >"$old_sdk/em++"
chmod +x "$old_sdk/em++"
printf '"1.40.1"\n' >"$old_sdk/emscripten-version.txt"
kit_version=$(sed -n 's/^emscripten=//p' "$kit/share/zbx/html5_flags.txt")
status=0
(cd "$kit" && PATH="$old_sdk:$tools" bash build_html5.sh examples/hello) >"$E2E_SCRATCH/old.log" 2>&1 || status=$?
[ "$status" -eq 1 ] || { cat "$E2E_SCRATCH/old.log" >&2; fail "another Emscripten ended with $status, not 1"; }
grep -qF "is Emscripten 1.40.1, but this kit's web runtime was compiled with Emscripten $kit_version" "$E2E_SCRATCH/old.log" ||
  { cat "$E2E_SCRATCH/old.log" >&2; fail "the refusal does not name both versions"; }
grep -q "old SDK ran" "$E2E_SCRATCH/old.log" && fail "em++ of another version ran"
no_sdk_tools="$E2E_SCRATCH/no-sdk-tools"
mkdir -p "$no_sdk_tools"
for tool in "$tools"/*; do case "$(basename "$tool")" in em*) ;; *) ln -s "$(readlink "$tool")" "$no_sdk_tools/";; esac; done
status=0
(cd "$kit" && PATH="$no_sdk_tools" bash build_html5.sh examples/hello) >"$E2E_SCRATCH/nosdk.log" 2>&1 || status=$?
[ "$status" -eq 1 ] || { cat "$E2E_SCRATCH/nosdk.log" >&2; fail "no Emscripten ended with $status, not 1"; }
[ "$(grep -c . "$E2E_SCRATCH/nosdk.log")" -eq 1 ] || { cat "$E2E_SCRATCH/nosdk.log" >&2; fail "no Emscripten: more than one paragraph"; }
for part in "Install Emscripten $kit_version" "apt-get install emscripten" "EMSDK"; do
  grep -qF "$part" "$E2E_SCRATCH/nosdk.log" || { cat "$E2E_SCRATCH/nosdk.log" >&2; fail "no Emscripten: the paragraph lacks $part"; }
done
echo "Emscripten 1.40.1: refused naming both versions; none: one paragraph, status 1"

# --- a project of its own: two sources, one in a sub-folder; a .cpp in Media is data ---
project="$E2E_SCRATCH/Spiele Ä & Co/Drachenhöhle"
app="$project/Drachenhöhle.app"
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
grep -qxF "== building Drachenhöhle with pyrolan (2 source files)" "$E2E_SCRATCH/knight.log" ||
  { cat "$E2E_SCRATCH/knight.log" >&2; fail "the command did not take the project's two sources"; }
for file in Drachenhöhle.html Drachenhöhle.js Drachenhöhle.wasm Drachenhöhle.data; do
  [ -s "$project/distribute/HTML5/$file" ] || fail "the project's distribution lacks $file"
done
show_page "$project/distribute/HTML5" Drachenhöhle "$logs/linux_kit-knight.png" \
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
[ ! -e "$project/distribute/HTML5/Drachenhöhle.html" ] || fail "a failed compile distributed a page"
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
