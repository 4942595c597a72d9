# Shared by the end-to-end tests: serve a folder on 127.0.0.1 and load a page
# in headless Chromium, keeping the page's console output.
# Source it; call e2e_cleanup from an EXIT trap.

E2E_SERVER_PID=""
E2E_SCRATCH=""

# Print a free TCP port on 127.0.0.1.
e2e_free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# e2e_serve DIR: serve DIR on 127.0.0.1 at a free port; sets E2E_PORT.
e2e_serve() {
  E2E_PORT=$(e2e_free_port)
  python3 -m http.server "$E2E_PORT" --bind 127.0.0.1 --directory "$1" >"$E2E_SCRATCH/server.log" 2>&1 &
  E2E_SERVER_PID=$!
  for _ in $(seq 1 50); do  # wait until it answers, at most 5 seconds
    if python3 -c "import socket,sys; socket.create_connection(('127.0.0.1', $E2E_PORT), 0.2)" 2>/dev/null; then
      return 0
    fi
    sleep 0.1
  done
  echo "e2e: the web server did not start" >&2
  return 1
}

# e2e_console URL OUT [--screenshot PNG] [--page-state JSON]: load URL in
# headless Chromium (a fresh profile) and write the texts the page logged to
# its console, one per line, to OUT. The page runs in real time
# (page_console.py drives Chromium over its DevTools pipe), until it logs
# "exit" or 60 seconds pass; then the page is photographed and its state
# read when asked.
e2e_console() {
  local profile="$E2E_SCRATCH/profile.$$.$RANDOM" url=$1 out=$2
  shift 2
  mkdir -p "$profile"
  python3 "$(dirname "${BASH_SOURCE[0]}")/page_console.py" "$url" "$profile" 60 exit "$@" >"$out" || {
    echo "e2e: the page did not log its last line; chromium's log:" >&2
    grep -v -e dbus -e vaapi "$profile/chromium.log" | tail -n 20 >&2
    echo "e2e: the page logged:" >&2
    sed 's/^/  | /' "$out" >&2
    return 1
  }
}

# e2e_logs: the folder for files worth keeping from a run (the test command's logs).
e2e_logs() {
  local logs=${ZBX_TEST_LOGS:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)/build/test-logs}
  mkdir -p "$logs" && echo "$logs"
}

# e2e_expect_page STATE NAME LINE...: the page state (from --page-state) shows
# the title NAME, the Zembrix page rather than the stock one, and each LINE as
# a line of its output area, which ends with "exit".
e2e_expect_page() {
  python3 - "$@" <<'PY'
import json, sys
state = json.load(open(sys.argv[1]))
name, lines = sys.argv[2], sys.argv[3:]
problems = []
if state.get("title") != name:
    problems.append("title %r, not %r" % (state.get("title"), name))
if "powered by emscripten" in (state.get("text") or "").lower():
    problems.append("the stock page is shown")
shown = (state.get("output") or "").splitlines()
for line in lines:
    if line not in shown:
        problems.append("the output area lacks %r" % line)
if not shown or shown[-1] != "exit":
    problems.append("the output area does not end with exit")
if problems:
    print("e2e: the page is not as expected: " + "; ".join(problems), file=sys.stderr)
    print("e2e: its output area holds:\n" + "\n".join("  | " + l for l in shown), file=sys.stderr)
    sys.exit(1)
PY
}

# e2e_expect_png FILE: FILE is a PNG picture of the 800 x 1000 window.
e2e_expect_png() {
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
if data[:8] != b"\x89PNG\r\n\x1a\n":
    sys.exit("e2e: %s is no PNG picture" % sys.argv[1])
width, height = struct.unpack(">II", data[16:24])
if (width, height) != (800, 1000):
    sys.exit("e2e: the screenshot is %d x %d, not 800 x 1000" % (width, height))
PY
}

e2e_cleanup() {
  if [ -n "$E2E_SERVER_PID" ]; then
    kill "$E2E_SERVER_PID" 2>/dev/null
    wait "$E2E_SERVER_PID" 2>/dev/null
    E2E_SERVER_PID=""
  fi
  if [ -n "$E2E_SCRATCH" ]; then rm -rf "$E2E_SCRATCH"; fi
}

# e2e_expect_line FILE TEXT: fail unless FILE holds a line equal to TEXT.
e2e_expect_line() {
  if ! grep -qxF -- "$2" "$1"; then
    echo "e2e: missing console line: $2" >&2
    echo "e2e: the page logged:" >&2
    sed 's/^/  | /' "$1" >&2
    return 1
  fi
}
