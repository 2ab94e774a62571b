# Sourced by the test scripts that run Windows programs under Wine on a private X server.
#   source wine_display.sh NAME
# Makes a work folder of the script's own ($work, named after NAME) holding its HOME and its
# Wine prefix, and ends everything and removes the folder when the script exits. Then:
#   start_xvfb NAME        an X server on a display number nobody uses (Xvfb writes the one it
#                          took), DISPLAY set to it; NAME names its files; false when it fails
#   start_wine_server      the prefix's Wine server and services, started after DISPLAY is set
#                          (a server started without a display keeps its desktop display-less)
#                          and with their output detached (or they hold the test's pipe open)
#   on_exit COMMAND...     run at exit, last registered first, after the Wine server has ended
#   stop_process PID [SIG] ends one process the script started and waits for it
# $wine and $server are Wine's program loader (tools/windows/wine64.sh) and server.
wine="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../tools/windows" && pwd)/wine64.sh"
server=/usr/lib/wine/wineserver
work="$(mktemp -d "${TMPDIR:-/tmp}/zib-wine-$1.XXXXXX")"
export HOME="$work/home" WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$HOME" "$WINEPREFIX"
xvfb_pids=()
exit_steps=()

on_exit() { exit_steps+=("$(printf '%q ' "$@")"); }

stop_process() {
  kill -s "${2:-TERM}" "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

end_wine_session() {
  "$server" -k </dev/null >/dev/null 2>&1 || true
  local i
  for ((i = ${#exit_steps[@]} - 1; i >= 0; i--)); do eval "${exit_steps[i]}" || true; done
  for pid in "${xvfb_pids[@]}"; do stop_process "$pid"; done
  rm -rf "$work"
}
trap end_wine_session EXIT

start_xvfb() {
  local name="$1" fd
  exec {fd}<>"$work/$name.display"
  # No auto-repeat (-r): a key held down is one press, which reaches the window it was pressed
  # in and no message box that opens meanwhile.
  Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp -r >"$work/$name-xvfb.log" 2>&1 &
  xvfb_pids+=("$!")
  for _ in $(seq 100); do [ -s "$work/$name.display" ] && break; sleep 0.1; done
  [ -s "$work/$name.display" ] || return 1
  export DISPLAY=":$(head -1 "$work/$name.display" | tr -d '[:space:]')"
}

start_wine_server() {
  "$server" -p120 </dev/null >/dev/null 2>&1 || return 1
  "$wine" wineboot </dev/null >/dev/null 2>&1 || true
}
