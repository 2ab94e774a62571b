#!/usr/bin/env bash
# Runs a Windows test program under Wine on a private X server: its own Xvfb, its own Wine
# prefix (the server started with DISPLAY set, so its desktop has a display), its own HOME.
#   run_with_display_under_wine.sh PROGRAM.exe [ARGS...]
set -euo pipefail
source "$(dirname "$0")/../support/wine_display.sh" display
start_xvfb xvfb || { echo "Xvfb did not start" >&2; cat "$work/xvfb-xvfb.log" >&2; exit 1; }
start_wine_server || { echo "the Wine server did not start" >&2; exit 1; }
status=0
"$wine" "$@" </dev/null || status=$?
exit "$status"
