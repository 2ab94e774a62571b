#!/bin/sh
# Runs a Windows program under Wine in a private prefix, quietly: the cross build's emulator.
#   wine-run.sh PREFIX PROGRAM.exe [ARGS...]   run it (starting the Wine server when needed)
#   wine-run.sh PREFIX --start                 start the server and the prefix's services
#   wine-run.sh PREFIX --stop                  end the server and everything it runs
# The server and its background services are started with their output detached: started by a
# test instead, they would inherit the test's output pipe and hold it open after the test ends.
set -eu
prefix="$1"
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all
# No Mono or Gecko installer prompts in a fresh prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
wine="$(dirname "$0")/wine64.sh"
server=/usr/lib/wine/wineserver

start() {
  mkdir -p "$prefix"
  # Exit status 0: a new server now runs (persistent for 120 s after its last program);
  # anything else: one already runs for this prefix.
  if "$server" -p120 </dev/null >/dev/null 2>&1; then
    "$wine" wineboot </dev/null >/dev/null 2>&1 || true
  fi
}

case "${1:-}" in
  --start) start ;;
  --stop) "$server" -k </dev/null >/dev/null 2>&1 || true ;;
  "") echo "usage: wine-run.sh PREFIX PROGRAM [ARGS...] | --start | --stop" >&2; exit 2 ;;
  *) start; exec "$wine" "$@" ;;
esac
