#!/bin/sh
# Run one Windows test executable under Wine for CTest:
#   wine_run.sh [--profile-lock] WINE_LOADER PROGRAM.exe [ARGS...]
# --profile-lock: hold a lock file in the Wine prefix while the test runs, so
# tests that write the prefix's user folders take turns across CTest runs too.
# Wine may start helper processes while a test runs (the desktop process
# explorer.exe, services) that live on and inherit the test's output. Given
# CTest's pipe, they would hold it open and CTest would wait long after the
# test ended. So the test writes to a file; tail streams that file to CTest
# and stops when the test process itself has ended.
set -u
lock=
if [ "${1:-}" = "--profile-lock" ]; then
  prefix=${WINEPREFIX:-$HOME/.wine}
  mkdir -p "$prefix" && lock=$prefix/zbx-user-profile.lock
  shift
fi
loader=$1
shift
log=$(mktemp "${TMPDIR:-/tmp}/zbx-wine-run-XXXXXX") || exit 1
if [ -n "$lock" ] && command -v flock >/dev/null; then
  flock "$lock" "$loader" "$@" >"$log" 2>&1 </dev/null &
else
  "$loader" "$@" >"$log" 2>&1 </dev/null &
fi
pid=$!
trap 'kill "$pid" 2>/dev/null' HUP INT TERM
tail -n +1 -s 0.2 -f --pid="$pid" "$log"
wait "$pid"
code=$?
rm -f "$log"
exit "$code"
