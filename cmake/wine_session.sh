#!/bin/sh
# Keep one Wine session ready for the Windows tests.
#   wine_session.sh start   create the prefix if needed, keep wineserver running
#   wine_session.sh stop    end the wineserver of this prefix
# The prefix is $WINEPREFIX, else ~/.wine. Works without a terminal or stdin.
#
# Every Wine call here has its output sent to /dev/null on purpose: the Wine
# services started by the first call live on and keep their inherited output
# open, so a CTest pipe given to them would never reach end-of-file.
set -u
WINELOADER_PATH=${ZBX_WINE:-/usr/lib/wine/wine64}
if [ -z "${ZBX_WINESERVER:-}" ] && [ -x /usr/lib/wine/wineserver ]; then
  ZBX_WINESERVER=/usr/lib/wine/wineserver  # package libwine; /usr/bin/wineserver may not exist
fi
WINESERVER_PATH=${ZBX_WINESERVER:-wineserver}
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko download prompts on a fresh prefix.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree=;mshtml=}
prefix=${WINEPREFIX:-$HOME/.wine}

case "${1:-start}" in
  start)
    mkdir -p "$prefix" || exit 1
    "$WINESERVER_PATH" -p </dev/null >/dev/null 2>&1
    if [ ! -f "$prefix/system.reg" ]; then
      # (The registry reaches the disk only when the server saves it, so a
      # second start may init again; that is harmless.)
      "$WINELOADER_PATH" wineboot --init </dev/null >/dev/null 2>&1 || exit 1
    else
      # Starts the services now, with harmless output, when they are not running.
      "$WINELOADER_PATH" wineboot </dev/null >/dev/null 2>&1
    fi
    # Again: the first call may have run before the prefix existed.
    "$WINESERVER_PATH" -p </dev/null >/dev/null 2>&1
    "$WINELOADER_PATH" cmd /c exit </dev/null >/dev/null 2>&1 || exit 1
    ;;
  stop)
    "$WINESERVER_PATH" -k </dev/null >/dev/null 2>&1
    "$WINESERVER_PATH" -w </dev/null >/dev/null 2>&1
    ;;
  *)
    echo "usage: $0 start|stop" >&2
    exit 2
    ;;
esac
exit 0
