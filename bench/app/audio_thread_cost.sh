#!/usr/bin/env bash
# What the standalone's audio thread costs per period against RtAudio's own callback handling:
# zib-app runs under callgrind against a JACK server on its dummy driver (and a private Xvfb),
# collecting only inside RtAudio's JACK callback; the report splits that callback into the
# program's part (the audio callback and everything below it) and RtAudio's own.
#   bench/app/audio_thread_cost.sh [BUILD_DIR] [SECONDS] [PERIOD]
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build-test}"
seconds="${2:-20}"
period="${3:-256}"
app="$build/zib-app"
for tool in valgrind callgrind_annotate jackd Xvfb; do
  command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done
[ -x "$app" ] || cmake --build "$build" --target zib-app
work="$(mktemp -d)"
server="zibbench$$"
display=":$((200 + $$ % 500))"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -INT "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -n "$keep" ] && cp "$work"/cg.* "$keep"/ 2>/dev/null; rm -rf "$work"
}
trap cleanup EXIT
keep="${ZIB_BENCH_KEEP:-}"

Xvfb "$display" -screen 0 800x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
JACK_NO_AUDIO_RESERVATION=1 jackd --no-realtime --sync --timeout 20000 -n "$server" \
  -d dummy -r 48000 -p "$period" >"$work/jackd.log" 2>&1 &
pids+=($!)
sleep 2
mkdir -p "$work/config/Zib" "$work/data"
printf 'audio_api=jack\nsample_rate=48000\nbuffer_frames=%s\n' "$period" >"$work/config/Zib/settings.ini"

DISPLAY="$display" JACK_DEFAULT_SERVER="$server" HOME="$work" XDG_CONFIG_HOME="$work/config" \
  XDG_DATA_HOME="$work/data" valgrind --tool=callgrind --separate-threads=yes --collect-atstart=no \
  --toggle-collect='RtApiJack::callbackEvent*' --callgrind-out-file="$work/cg.%p" "$app" \
  >"$work/app.log" 2>&1 &
apppid=$!
sleep "$seconds"
kill -TERM "$apppid"
wait "$apppid" || true

# The thread that ran the callback is the one whose file counts anything.
best="" most=0
for f in "$work"/cg.*; do
  n="$(awk '/^(summary|totals):/ { print $2; exit }' "$f")"
  if [ -n "$n" ] && [ "$n" -gt "$most" ]; then most="$n"; best="$f"; fi
done
[ -n "$best" ] || { echo "no callback ran; app log:" >&2; cat "$work/app.log" >&2; exit 1; }
annotated="$(callgrind_annotate --inclusive=yes --threshold=100 "$best")"
inclusive() { # the inclusive count of the first function matching $1
  printf '%s\n' "$annotated" | awk -v pat="$1" 'index($0, pat) { gsub(",", "", $1); print $1; exit }'
}
total="$(inclusive 'RtApiJack::callbackEvent')"
ours="$(inclusive 'IPlugAPPHost::AudioCallback')"
# How often the callback ran: the call count on its caller line in the call tree.
calls="$(callgrind_annotate --tree=caller "$best" 2>/dev/null | grep -B1 '\* .*RtApiJack::callbackEvent' |
  grep -o '([0-9,]*x)' | head -n 1 | tr -d '(),x' || true)"
[ -n "$total" ] && [ -n "$ours" ] || { echo "callback functions not found" >&2; exit 1; }
rtaudio=$((total - ours))
echo "period ${period} frames, ${seconds} s under callgrind, JACK dummy driver"
echo "RtAudio callback (inclusive): $total instructions"
echo "  zib-app's audio callback:   $ours"
echo "  RtAudio's own handling:     $rtaudio"
if [ -n "$calls" ] && [ "$calls" -gt 0 ]; then
  echo "periods: $calls; per period: zib-app $((ours / calls)), RtAudio $((rtaudio / calls))"
  awk -v a="$ours" -v b="$rtaudio" -v n="$calls" -v p="$period" \
    'BEGIN { printf "per frame: zib-app %.2f, RtAudio %.2f\n", a / n / p, b / n / p }'
  # zib-app's own layer: its callback and the processor's routing, without the plug-in's block.
  block="$(inclusive 'ProcessBlock(')"
  [ -n "$block" ] && echo "zib-app's layer around the block: $(((ours - block) / calls)) per period"
fi
awk -v a="$ours" -v b="$rtaudio" 'BEGIN { printf "zib-app / RtAudio: %.2f\n", a / b }'
