#!/usr/bin/env bash
# Runs a Windows test program under Wine on a private X server: its own Xvfb, its own Wine
# prefix (the server started with DISPLAY set, so its desktop has a display), its own HOME.
#   run_with_display_under_wine.sh PROGRAM.exe [ARGS...]
set -euo pipefail
wine=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver
work="$(mktemp -d "${TMPDIR:-/tmp}/zib-wine-display.XXXXXX")"
export HOME="$work/home" WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$HOME" "$WINEPREFIX"
xvfb_pid=""
cleanup() {
  "$server" -k </dev/null >/dev/null 2>&1 || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses: Xvfb writes the one it took.
exec 3<>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -1 "$work/display" | tr -d '[:space:]')"

"$server" -p120 </dev/null >/dev/null 2>&1 || { echo "the Wine server did not start" >&2; exit 1; }
"$wine" wineboot </dev/null >/dev/null 2>&1 || true
status=0
"$wine" "$@" </dev/null || status=$?
exit "$status"
