#!/bin/bash
# The toolchain alone: Debian's em++ builds a small program with a preloaded Media
# folder, the page is served on 127.0.0.1, headless Chromium loads it, and the
# text of the Media file must appear in the page's console output.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/browser.sh"

E2E_SCRATCH=$(mktemp -d)
trap e2e_cleanup EXIT

if [ -z "${NODE_PATH:-}" ] && [ -d /usr/share/nodejs ]; then export NODE_PATH=/usr/share/nodejs; fi
export EM_CONFIG="$here/../../app/templates/posix/emscripten.conf"

work="$E2E_SCRATCH/work"
mkdir -p "$work/Media"
echo "Greetings from the Media folder" >"$work/Media/greeting.txt"
cat >"$work/main.cpp" <<'CPP'
#include <cstdio>
#include <fstream>
#include <string>
int main() {
  std::ifstream in("Media/greeting.txt");
  std::string line;
  std::getline(in, line);
  std::printf("%s\nexit\n", line.c_str());
  return 0;
}
CPP
(cd "$work" && em++ -O2 -sMINIFY_HTML=0 -o page.html main.cpp --preload-file Media) >"$E2E_SCRATCH/em.log" 2>&1 || {
  echo "e2e: em++ failed:" >&2; cat "$E2E_SCRATCH/em.log" >&2; exit 1; }

e2e_serve "$work" || exit 1
e2e_console "http://127.0.0.1:$E2E_PORT/page.html" "$E2E_SCRATCH/console.txt" || exit 1
e2e_expect_line "$E2E_SCRATCH/console.txt" "Greetings from the Media folder" || exit 1
e2e_expect_line "$E2E_SCRATCH/console.txt" "exit" || exit 1
echo "emscripten_toolchain: ok"
