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

# e2e_console URL OUT: load URL in headless Chromium and write the texts the
# page logged to its console, one per line, to OUT.
e2e_console() {
  local profile="$E2E_SCRATCH/profile.$$.$RANDOM"
  local log="$E2E_SCRATCH/chromium.log"
  local flags="--headless --disable-gpu --disable-background-networking --disable-component-update"
  flags="$flags --disable-sync --no-first-run --disable-quic --enable-logging=stderr --v=0"
  # The sandbox needs user namespaces, which root is not given.
  if [ "$(id -u)" = 0 ]; then flags="$flags --no-sandbox"; fi
  mkdir -p "$profile"
  # shellcheck disable=SC2086
  timeout 120 chromium $flags --user-data-dir="$profile" --virtual-time-budget=10000 \
    --dump-dom "$1" >"$E2E_SCRATCH/dom.html" 2>"$log" || {
    echo "e2e: chromium failed; its log:" >&2
    tail -n 30 "$log" >&2
    return 1
  }
  # Lines look like: [pid:tid:time:INFO:CONSOLE:42] "text", source: URL (42)
  sed -n 's/^.*:CONSOLE[^]]*\] "\(.*\)", source: .*$/\1/p' "$log" >"$2"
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
