#!/bin/bash
# The Windows release kit under Wine: the ZIP is unpacked into the Wine
# prefix (into a folder whose path holds a blank, an "&" and parentheses),
# and its build_html5.bat builds a project of this test's own with a stand-in
# Emscripten whose em++ records its arguments (tests/app/programs/fake_emxx.cpp).
# Checked: the compile script pyrolan wrote, the arguments em++ got (each kit
# file it names exists in the unpacked kit, the flags are the kit's flags
# file's), the distribution; a project "Drachenhöhle" in "Spiele Ä & Co" built
# with the kit unpacked below "Téléchargements"; an SDK of another version
# refused (and taken when the user says so), no SDK at all; the guide's game
# built with the kit's command alone, the kit unpacked into an empty folder
# outside the repository (on Wine's Z: drive), and the real em++ (a stand-in SDK hands
# the call to Debian's em++ outside Wine, tests/kit/emxx_forward.py), its page
# played in headless Chromium; a failed compile
# and a missing .app folder; the kit's native runtime links a program built
# with mingw against its CMake package, which then runs under Wine.
#   windows_kit.sh [WINDOWS_BUILD_DIR]   (default: build/windows)
# Needs a running Wine session on WINEPREFIX (scripts/test.sh starts it).
set -u
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
windows_build=${1:-$repo/build/windows}
wine=/usr/lib/wine/wine64
prefix=${WINEPREFIX:-$HOME/.wine}
export WINEDEBUG=${WINEDEBUG:--all}

fail() { echo "windows_kit: $*" >&2; exit 1; }

zips=("$windows_build/package/"zembrix-html5-*-windows.zip)
[ ${#zips[@]} -eq 1 ] && [ -f "${zips[0]}" ] || fail "expected one kit ZIP in $windows_build/package"
zip=${zips[0]}
kit_name=$(basename "$zip" .zip)

# Everything below C:\zbx-kit-<pid>; unix_path turns a C:\ path into the prefix's file.
root_win="C:\\zbx-kit-$$"
root="$prefix/drive_c/zbx-kit-$$"
unix_path() { local p=${1#C:\\}; echo "$prefix/drive_c/${p//\\//}"; }
rm -rf "$root"
mkdir -p "$root/temp"
saved_config=""
config=""
. "$here/../e2e/lib/browser.sh"
forward_pid=""
cleanup() {
  if [ -n "$forward_pid" ]; then kill "$forward_pid" 2>/dev/null; wait "$forward_pid" 2>/dev/null; fi
  e2e_cleanup
  if [ -n "${outside:-}" ]; then rm -rf "$outside"; fi
  rm -rf "$root"
  if [ -n "$config" ]; then rm -f "$config"; fi
  if [ -n "$saved_config" ]; then mv "$saved_config" "$config"; fi
}
trap cleanup EXIT

kits_win="$root_win\\My kits & tools (x86)"
kit_win="$kits_win\\$kit_name"
kit=$(unix_path "$kit_win")
mkdir -p "$(unix_path "$kits_win")"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$(unix_path "$kits_win")" ||
  fail "cannot unpack $zip"
[ -f "$kit/build_html5.bat" ] || fail "the ZIP has no $kit_name/build_html5.bat"

# The stand-in SDK: emsdk_env.bat marks the environment, em++.bat hands over to fake_emxx.exe.
sdk_win="$root_win\\sdk"
sdk=$(unix_path "$sdk_win")
kit_version=$(sed -n 's/^emscripten=//p' "$kit/share/zbx/html5_flags.txt")
[ -n "$kit_version" ] || fail "the kit's flags file names no Emscripten version"
# stand_in_sdk FOLDER_WIN VERSION: emsdk_env.bat, em++.bat and the SDK's version file.
stand_in_sdk() {
  local folder=$(unix_path "$1")
  mkdir -p "$folder/upstream/emscripten"
  cp "$windows_build/bin/fake_emxx.exe" "$folder/" || fail "no fake_emxx.exe in $windows_build/bin"
  printf '@set FAKE_EMSDK_ENV=sourced\r\n' >"$folder/emsdk_env.bat"
  printf '@"%s\\fake_emxx.exe" %%*\r\n' "$1" >"$folder/em++.bat"
  printf '"%s"\n' "$2" >"$folder/upstream/emscripten/emscripten-version.txt"
}
stand_in_sdk "$sdk_win" "$kit_version"

# The project: two sources (one in a sub-folder), a Media file, and a .cpp in
# Media that is data, not a source.
games_win="$root_win\\Games (mine) & more"
project_win="$games_win\\Dragon"
app_win="$project_win\\Dragon.app"
app=$(unix_path "$app_win")
mkdir -p "$app/src" "$app/Media"
printf 'int main() { return 0; }\n' >"$app/main.cpp"
printf 'int story() { return 1; }\n' >"$app/src/story.cpp"
printf 'A dragon wakes up.\n' >"$app/Media/story.txt"
printf 'not a source\n' >"$app/Media/notes.cpp"

# pyrolan keeps its configuration in the prefix's user profile (Wine ignores
# LOCALAPPDATA): start without one, put back what was there.
lock="$prefix/zbx-user-profile.lock"
exec 9>"$lock"
flock 9
config=$(find "$prefix/drive_c/users" -name zbx_emscripten.conf -path '*Zembrix*' 2>/dev/null | head -n 1)
if [ -n "$config" ]; then
  saved_config="$root.saved-config"
  mv "$config" "$saved_config"
fi

# run_kit OUT [--in-kit] ARGS...: build_html5.bat ARGS under Wine, through a
# batch file in a path without blanks (cmd /c takes a quoted program path
# apart); ARGS go into its line as they stand (quote them); the status in $status.
record_win="$root_win\\record.txt"
record=$(unix_path "$record_win")
# --in-kit: started as the kit's README shows, in the kit's folder by its bare name.
run_kit() {
  local out=$1 line="call \"$kit_win\\build_html5.bat\"" arg
  shift
  if [ "${1:-}" = --in-kit ]; then
    line="cd /d \"$kit_win\""$'\r\n'"call build_html5.bat"
    shift
  fi
  for arg in "$@"; do line+=" $arg"; done
  # Wine sets TEMP and TMP from the prefix: the batch file sets them itself.
  printf '@echo off\r\nset "TEMP=%s"\r\nset "TMP=%s"\r\n%s\r\nexit /b %%errorlevel%%\r\n' \
    "$root_win\\temp" "$root_win\\temp" "$line" >"$root/run.bat"
  status=0
  # RUN_EMSDK: the SDK folder for this run; set and empty: EMSDK unset.
  local sdk_setting=(env "EMSDK=${RUN_EMSDK-$sdk_win}")
  [ -n "${RUN_EMSDK-x}" ] || sdk_setting=(env -u EMSDK)
  (cd "$root" && "${sdk_setting[@]}" FAKE_EMXX_RECORD="$record_win" "$wine" cmd /c "$root_win\\run.bat" \
    </dev/null >"$out" 2>&1) || status=$?
  tr -d '\r' <"$out" >"$out.txt"
}

# run_kit_line OUT LINE: as run_kit, LINE as it stands after the TEMP settings.
run_kit_line() {
  local out=$1
  printf '@echo off\r\nset "TEMP=%s"\r\nset "TMP=%s"\r\n%s\r\nexit /b %%errorlevel%%\r\n' \
    "$root_win\\temp" "$root_win\\temp" "$2" >"$root/run.bat"
  status=0
  (cd "$root" && EMSDK="${RUN_EMSDK-$sdk_win}" FAKE_EMXX_RECORD="$record_win" "$wine" cmd /c "$root_win\\run.bat" \
    </dev/null >"$out" 2>&1) || status=$?
  tr -d '\r' <"$out" >"$out.txt"
}

# --- a build that works ----------------------------------------------------------
run_kit "$root/out" "\"$project_win\""
[ "$status" -eq 0 ] || { cat "$root/out.txt" >&2; fail "build_html5.bat ended with $status"; }
grep -qF "== the page: \"$project_win\\distribute\\HTML5\\Dragon.html\"" "$root/out.txt" ||
  { cat "$root/out.txt" >&2; fail "the command does not say where the page is"; }

# The script lies in the project's own folder of the temporary "zembrix" folder.
scripts=("$root"/temp/zembrix/*/compile_html5.bat)
python3 - "$record" "${scripts[0]}" "$kit_win" "$app_win" "$sdk_win" "$prefix" <<'PY' || fail "the compile did not go as expected"
import os, sys
record_path, script_path, kit, app, sdk, prefix = sys.argv[1:]
problems = []
record = open(record_path, encoding="utf-8").read().replace("\r", "").splitlines()
args = [line[4:] for line in record if line.startswith("arg=")]
values = dict(line.split("=", 1) for line in record if not line.startswith("arg="))
def unix(path):
    return os.path.join(prefix, "drive_c", path[3:].replace("\\", "/"))
flags_line = [l for l in open(unix(kit + "\\share\\zbx\\html5_flags.txt")).read().splitlines()
              if l.startswith("flags=")][0]
remove_list = [f for f in flags_line.split() if f.startswith("-sASYNCIFY_REMOVE=")]
if len(remove_list) != 1 or "zbx::RtFile::*" not in remove_list[0]:
    problems.append("the flags file has no remove list: %r" % flags_line)
expected = ["-O2", "-std=c++17", "-sMINIFY_HTML=0", "-sASYNCIFY", "-sASYNCIFY_STACK_SIZE=65536"] + remove_list + [
            "-lidbfs.js", "-I" + kit + "\\include",
            "--shell-file", kit + "\\share\\zbx\\zembrix_page.html", "-o", "Dragon.html",
            "main.cpp", "src\\story.cpp", kit + "\\lib\\web\\libzbx.a", "--preload-file", "Media"]
if args != expected:
    problems.append("em++ got %r,\n  expected %r" % (args, expected))
if values.get("FAKE_EMSDK_ENV") != "sourced":
    problems.append("emsdk_env.bat was not called first")
if values.get("EMSDK") != sdk:
    problems.append("EMSDK is %r" % values.get("EMSDK"))
if values.get("cwd", "").replace("/", "\\").lower() != app.lower():
    problems.append("em++ ran in %r, not in the .app folder" % values.get("cwd"))
for name in (kit + "\\include\\runtime\\zbx.h", kit + "\\share\\zbx\\zembrix_page.html", kit + "\\lib\\web\\libzbx.a"):
    if not os.path.isfile(unix(name)):
        problems.append("the kit file %s is not there" % name)
def quoted(arg):
    return '"%s"' % arg if any(c in arg for c in ' &|<>^()') else arg
script = open(script_path, "rb").read().decode()
lines = script.split("\r\n")
wanted = ["@echo off", "set EMSDK=" + sdk, "set PATH=%EMSDK%;%PATH%", "call emsdk_env.bat >NUL",
          "call em++.bat " + " ".join(quoted(a) for a in expected[:-2]) + ' --preload-file "Media"', ""]
if lines != wanted:
    problems.append("the compile script is\n  %r,\n  expected\n  %r" % (lines, wanted))
if problems:
    sys.exit("\n".join(problems))
print("compile script and em++'s arguments: as expected (%d arguments)" % len(args))
PY

dist=$(unix_path "$project_win\\distribute\\HTML5")
for file in Dragon.html Dragon.js Dragon.wasm Dragon.data; do
  [ -s "$dist/$file" ] || fail "the distribution lacks $file"
done
[ -f "$app/output.html" ] || fail "the placeholder page output.html is missing"
echo "distribution: $(cd "$dist" && ls | tr '\n' ' ')"

# --- the example, as the kit's README builds it -----------------------------------------
rm -f "$record"
run_kit "$root/hello" --in-kit 'examples\hello'
[ "$status" -eq 0 ] || { cat "$root/hello.txt" >&2; fail "build_html5.bat examples\\hello ended with $status"; }
python3 - "$record" "$kit_win" <<'PY' || fail "the example's compile did not go as expected"
import sys
record = open(sys.argv[1], encoding="utf-8").read().replace("\r", "").splitlines()
kit = sys.argv[2]
args = [line[4:] for line in record if line.startswith("arg=")]
cwd = [line[4:] for line in record if line.startswith("cwd=")]
if args[-4:] != ["main.cpp", kit + "\\lib\\web\\libzbx.a", "--preload-file", "Media"] or "-o" not in args:
    sys.exit("em++ got %r" % args)
if [c.replace("/", "\\").lower() for c in cwd] != [(kit + "\\examples\\hello\\hello.app").lower()]:
    sys.exit("em++ ran in %r" % cwd)
PY
for file in hello.html hello.js hello.wasm hello.data; do
  [ -s "$kit/examples/hello/distribute/HTML5/$file" ] || fail "the example's distribution lacks $file"
done
echo "example: built in the kit's folder by the README's command"

# --- letters beyond ASCII: the kit below "Téléchargements", the project "Drachenhöhle" ---
# The paths reach Wine's cmd through the environment: a batch file is read
# in the console's code page, and this test's own run.bat would mangle them.
far_kits_win="$root_win\\Téléchargements"
far_kit_win="$far_kits_win\\$kit_name"
mkdir -p "$(unix_path "$far_kits_win")"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$(unix_path "$far_kits_win")" ||
  fail "cannot unpack $zip below Téléchargements"
far_project_win="$root_win\\Spiele Ä & Co\\Drachenhöhle"
far_app=$(unix_path "$far_project_win\\Drachenhöhle.app")
mkdir -p "$far_app/Media"
printf 'int main() { return 0; }\n' >"$far_app/main.cpp"
printf 'Ein Drache erwacht.\n' >"$far_app/Media/sage.txt"
rm -f "$record"
ZBX_FAR_KIT="$far_kit_win" ZBX_FAR_PROJECT="$far_project_win" \
  run_kit_line "$root/far" 'call "%ZBX_FAR_KIT%\build_html5.bat" "%ZBX_FAR_PROJECT%"'
[ "$status" -eq 0 ] || { cat "$root/far.txt" >&2; fail "Drachenhöhle: build_html5.bat ended with $status"; }
far_dist=$(unix_path "$far_project_win\\distribute\\HTML5")
for file in Drachenhöhle.html Drachenhöhle.js Drachenhöhle.wasm Drachenhöhle.data; do
  [ -s "$far_dist/$file" ] || { ls -la "$far_dist" >&2; cat "$root/far.txt" >&2; fail "the distribution lacks $file"; }
done
# This project's script: the newest in the "zembrix" folder.
far_script=$(ls -t "$root"/temp/zembrix/*/compile_html5.bat | head -n 1)
python3 - "$record" "$far_script" "$far_kit_win" "$far_project_win" <<'PY' || fail "Drachenhöhle: the compile did not go as expected"
import sys
record_path, script_path, kit, project = sys.argv[1:]
# The stand-in driver writes its arguments in the system's ANSI code page and
# its folder in UTF-8.
record = open(record_path, "rb").read().replace(b"\r", b"").split(b"\n")
args = [line[4:].decode("cp1252") for line in record if line.startswith(b"arg=")]
cwd = [line[4:].decode("utf-8") for line in record if line.startswith(b"cwd=")]
problems = []
for wanted in ("-I" + kit + "\\include", kit + "\\share\\zbx\\zembrix_page.html", "Drachenhöhle.html",
               kit + "\\lib\\web\\libzbx.a"):
    if wanted not in args:
        problems.append("em++ did not get %r" % wanted)
if [c.replace("/", "\\").lower() for c in cwd] != [(project + "\\Drachenhöhle.app").lower()]:
    problems.append("em++ ran in %r" % cwd)
script = open(script_path, "rb").read()
if any(b >= 0x80 for b in script):
    problems.append("the compile script holds bytes beyond ASCII: %r" % script)
if b'"%ZBX_ARG_' not in script:
    problems.append("the compile script names no argument through a variable: %r" % script)
if problems:
    sys.exit("\n".join(problems + ["em++ got %r" % args]))
print("Drachenhöhle: em++ got the paths as they are (%d arguments)" % len(args))
PY
echo "letters beyond ASCII: Drachenhöhle.html distributed from below Téléchargements"

# --- the SDK: another version refused (and taken when asked), none at all ---------------
old_sdk_win="$root_win\\old sdk"
stand_in_sdk "$old_sdk_win" 1.40.1
rm -f "$record"
RUN_EMSDK="$old_sdk_win" run_kit "$root/old" "\"$project_win\""
[ "$status" -eq 1 ] || { cat "$root/old.txt" >&2; fail "another SDK version ended with $status, not 1"; }
grep -qF "is version 1.40.1, but this kit's web runtime was compiled with Emscripten $kit_version" "$root/old.txt" ||
  { cat "$root/old.txt" >&2; fail "the refusal does not name both versions"; }
[ ! -e "$record" ] || fail "em++ ran with another SDK version"
ZBX_ANY_EMSCRIPTEN=1 RUN_EMSDK="$old_sdk_win" run_kit "$root/old-anyway" "\"$project_win\""
[ "$status" -eq 0 ] || { cat "$root/old-anyway.txt" >&2; fail "ZBX_ANY_EMSCRIPTEN=1 did not build ($status)"; }
grep -qF "== Emscripten 1.40.1 instead of $kit_version (ZBX_ANY_EMSCRIPTEN=1)" "$root/old-anyway.txt" ||
  { cat "$root/old-anyway.txt" >&2; fail "the build with another version does not say so"; }
echo "SDK 1.40.1: refused naming both versions, built with ZBX_ANY_EMSCRIPTEN=1"
for case in "$root_win\\no sdk here" ""; do
  rm -f "$record"
  RUN_EMSDK="$case" run_kit "$root/nosdk" "\"$project_win\""
  [ "$status" -eq 1 ] || { cat "$root/nosdk.txt" >&2; fail "no SDK (EMSDK=$case) ended with $status, not 1"; }
  [ "$(grep -c . "$root/nosdk.txt")" -eq 1 ] || { cat "$root/nosdk.txt" >&2; fail "no SDK: more than one paragraph"; }
  for part in "no Emscripten SDK in" "Emscripten SDK $kit_version" "set EMSDK="; do
    grep -qF "$part" "$root/nosdk.txt" || { cat "$root/nosdk.txt" >&2; fail "no SDK: the paragraph lacks $part"; }
  done
  [ ! -e "$record" ] || fail "em++ ran without an SDK"
done
echo "no SDK: one paragraph, status 1"

# --- the guide's game, the real compiler: the page answers while its loop runs ---------
# The kit unpacked anew into an empty folder outside the repository (Wine's Z: drive).
outside=$(mktemp -d)
case "$outside/" in "$repo"/*) fail "the folder $outside is inside the repository" ;; esac
outside_kits="$outside/Téléchargements"
mkdir -p "$outside_kits"
[ -z "$(ls -A "$outside_kits")" ] || fail "$outside_kits is not empty"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$outside_kits" ||
  fail "cannot unpack $zip into $outside_kits"
outside_kit_win="Z:${outside_kits//\//\\}\\$kit_name"
spool_win="$root_win\\spool"
spool=$(unix_path "$spool_win")
mkdir -p "$spool"
real_sdk_win="$root_win\\forwarding sdk"
stand_in_sdk "$real_sdk_win" "$kit_version"
python3 "$here/emxx_forward.py" "$spool" "$prefix/drive_c" "$repo/app/templates/posix/emscripten.conf" \
  >"$root/forward.log" 2>&1 &
forward_pid=$!
# The game's files as the guide's commands make them (its sh blocks outside
# the part on the repository), in a Windows user's folder.
home_win="$root_win\\Users\\Jürgen"
mkdir -p "$(unix_path "$home_win")"
python3 - "$repo/docs/html5_guide.md" "$root/guide_project.sh" <<'PY' || fail "no project commands in the guide"
import re, sys
text = re.sub(r"<!-- repository -->.*<!-- /repository -->", "", open(sys.argv[1]).read(), flags=re.S)
blocks = re.findall(r"^```sh\n(.*?)^```$", text, flags=re.S | re.M)
if not blocks:
    sys.exit("no ```sh block")
open(sys.argv[2], "w").write("set -eu\n" + "".join(blocks))
PY
HOME=$(unix_path "$home_win") bash "$root/guide_project.sh" || fail "the guide's project commands failed"
game_win="$home_win\\games\\Dragon"
[ -f "$(unix_path "$game_win\\Dragon.app\\main.cpp")" ] || fail "the guide's commands made no Dragon.app\\main.cpp"
rm -f "$record"
RUN_EMSDK="$real_sdk_win" FAKE_EMXX_FORWARD="$spool_win" ZBX_KIT="$outside_kit_win" ZBX_GAME="$game_win" \
  run_kit_line "$root/game" 'call "%ZBX_KIT%\build_html5.bat" "%ZBX_GAME%"'
[ "$status" -eq 0 ] || { cat "$root/game.txt" "$spool/em++.log" >&2; fail "the guide's game: build_html5.bat ended with $status"; }
game_dist=$(unix_path "$game_win\\distribute\\HTML5")
for file in Dragon.html Dragon.js Dragon.wasm Dragon.data; do
  [ -s "$game_dist/$file" ] || { cat "$root/game.txt" "$spool/em++.log" >&2; fail "the game's distribution lacks $file"; }
done
E2E_SCRATCH="$root/e2e"
mkdir -p "$E2E_SCRATCH/profile"
e2e_serve "$game_dist" || fail "no server for the game"
python3 "$here/../e2e/lib/guide_game.py" "http://127.0.0.1:$E2E_PORT/Dragon.html" "$E2E_SCRATCH/profile" ||
  fail "the guide's game, built with the Windows kit, in the page"
kill "$E2E_SERVER_PID" 2>/dev/null
wait "$E2E_SERVER_PID" 2>/dev/null
E2E_SERVER_PID=""
grep -qF "$outside_kits/$kit_name/lib/web/libzbx.a" "$spool/em++.log" || { cat "$spool/em++.log" >&2; fail "em++ did not link the kit unpacked outside"; }
echo "the guide's game: built by the Windows kit's command alone (unpacked outside the repository) with the real em++, answers while its loop runs, takes a key"

# --- a compile that fails: its status, nothing distributed -------------------------
rm -rf "$(unix_path "$project_win\\distribute")" "$record"
FAKE_EMXX_EXIT=3 run_kit "$root/failed" "\"$project_win\"" Dragon
[ "$status" -ne 0 ] || fail "a failed compile ended with status 0"
grep -q "the HTML5 build failed" "$root/failed.txt" || { cat "$root/failed.txt" >&2; fail "no failure message"; }
[ ! -e "$dist/Dragon.html" ] || fail "a failed compile distributed a page"
[ -s "$record" ] || fail "the failing em++ was not called"
echo "failed compile: status $status, nothing distributed"

# --- no .app folder: said in words, nothing compiled ----------------------------------
rm -f "$record"
run_kit "$root/noapp" "\"$project_win\"" Knight
[ "$status" -ne 0 ] || fail "a missing .app folder ended with status 0"
grep -qF "Knight.app\" does not exist" "$root/noapp.txt" || { cat "$root/noapp.txt" >&2; fail "no message for the missing .app"; }
[ ! -e "$record" ] || fail "em++ ran without a .app folder"
echo "missing .app folder: status $status, nothing compiled"

# --- no arguments: the usage, and no success ----------------------------------------------
run_kit "$root/usage"
[ "$status" -ne 0 ] || fail "build_html5.bat without arguments ended with status 0"
grep -qF "build_html5.bat PROJECT_FOLDER [NAME]" "$root/usage.txt" || { cat "$root/usage.txt" >&2; fail "no usage text"; }
echo "no arguments: the usage, status $status"

# --- the native runtime and its package ----------------------------------------------
consumer="$root/consumer"
cmake -S "$repo/tests/consumer" -B "$consumer" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" -DCMAKE_PREFIX_PATH="$kit" \
  >"$root/consumer.log" 2>&1 && cmake --build "$consumer" >>"$root/consumer.log" 2>&1 ||
  { tail -n 30 "$root/consumer.log" >&2; fail "a program does not build against the kit's native runtime"; }
grep -qF "zbx_DIR:PATH=$kit/lib/cmake/zbx" "$consumer/CMakeCache.txt" || fail "the package was not found in the kit"
"$wine" "$consumer/zbx_consumer.exe" </dev/null >"$root/consumer.out" 2>&1
[ "$(tr -d '\r' <"$root/consumer.out")" = "consumer: 16 linked" ] || { cat "$root/consumer.out" >&2; fail "the native program's output"; }
echo "native runtime: the consumer links against the kit's package and runs"
echo "windows_kit: ok ($(wc -c <"$zip") bytes: $(basename "$zip"))"
