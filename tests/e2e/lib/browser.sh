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

# e2e_console URL OUT: load URL in headless Chromium (a fresh profile) and
# write the texts the page logged to its console, one per line, to OUT. The
# page runs in real time (page_console.py drives Chromium over its DevTools
# pipe), until it logs "exit" or 60 seconds pass.
e2e_console() {
  local profile="$E2E_SCRATCH/profile.$$.$RANDOM"
  mkdir -p "$profile"
  python3 "$(dirname "${BASH_SOURCE[0]}")/page_console.py" "$1" "$profile" 60 exit >"$2" || {
    echo "e2e: the page did not log its last line; chromium's log:" >&2
    grep -v -e dbus -e vaapi "$profile/chromium.log" | tail -n 20 >&2
    echo "e2e: the page logged:" >&2
    sed 's/^/  | /' "$2" >&2
    return 1
  }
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
