#!/usr/bin/env bash
# The editor's CPU cost: runs zib-app under Xvfb for 10 s and reports the CPU time it used: on
# the pet screen without audio (idle; the overlay still refreshes every 33 ms), on the MENU
# without audio (no overlay), and on the pet screen with a fresh tap: a JACK server on its dummy
# driver and a client playing sines into the program, so the spectrum and meter move. Not a
# test; run by hand:
#   bench/editor/editor_cpu.sh [BUILD_DIR] [SHOTS_DIR]
# With SHOTS_DIR, a capture of the window at the end of each run is left there (XWD, and PNG
# where ImageMagick's convert is installed).
set -euo pipefail
build="${1:-build}"
shots="${2:-}"
app="$(cd "$build" && pwd)/zib-app"
seconds=10
[ -x "$app" ] || { echo "no zib-app in $build" >&2; exit 1; }
for tool in Xvfb jackd jack_simple_client jack_connect jack_lsp xdotool; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done

work="$(mktemp -d)"
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill -INT "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# A private X server; it names its display on the descriptor it is given.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"

ticks_per_second="$(getconf CLK_TCK)"
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# run_app NAME [KEY]: starts zib-app with its own folders, waits for the pet screen (or presses
# KEY there, e.g. m for the MENU), measures.
run_app() {
  local name="$1" key="${2:-}" home="$work/$1"
  mkdir -p "$home/data/Brimvale/Zib" "$home/config/Zib" "$home/run"
  chmod 700 "$home/run"
  # An existing pet, so the program opens on the pet screen rather than the first-boot intro.
  printf '# Zib virtual pet - Brimvale\r\nfirst_boot=39321\r\n' >"$home/data/Brimvale/Zib/zib-save.txt"
  # JACK only: in the idle run its server does not exist yet, so the program runs without audio.
  printf 'audio_api=jack\nsample_rate=48000\nbuffer_frames=256\n' >"$home/config/Zib/settings.ini"
  HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" \
    TMPDIR="$home/run" "$app" >"$home/app.log" 2>&1 &
  local pid=$!
  pids+=("$pid")
  local win=""
  for _ in $(seq 300); do
    win="$(xdotool search --name '^Zib$' 2>/dev/null | head -n1 || true)"
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || { echo "$name: no window" >&2; cat "$home/app.log" >&2; exit 1; }
  if [ "$name" = audio ]; then
    for _ in $(seq 300); do jack_lsp 2>/dev/null | grep -q '^Zib:inport 0$' && break; sleep 0.1; done
    jack_connect jack_simple_client:output1 'Zib:inport 0'
    jack_connect jack_simple_client:output2 'Zib:inport 1'
  fi
  sleep 3 # start-up, first frames, the overlay's bars rising
  if [ -n "$key" ]; then
    xdotool windowfocus --sync "$win" key "$key"
    sleep 1
  fi
  local before after
  before="$(cpu_ticks "$pid")"
  sleep "$seconds"
  after="$(cpu_ticks "$pid")"
  if [ -n "$shots" ]; then
    mkdir -p "$shots"
    xwd -id "$win" -silent >"$shots/editor_$name.xwd"
    command -v convert >/dev/null && convert "$shots/editor_$name.xwd" "$shots/editor_$name.png" || true
  fi
  awk -v t=$((after - before)) -v hz="$ticks_per_second" -v s="$seconds" -v n="$name" \
    'BEGIN { printf "%-6s %6.2f s CPU in %d s = %5.2f %% of one core\n", n, t / hz, s, 100 * t / hz / s }'
  kill -INT "$pid"
  wait "$pid" 2>/dev/null || true
}

export JACK_DEFAULT_SERVER="zibbench$$" JACK_NO_START_SERVER=1 JACK_NO_AUDIO_RESERVATION=1
run_app idle
# The MENU shows no overlay: the editor repaints only when the game publishes a frame.
run_app menu m

# Audio: a JACK server of its own on the dummy driver, and a client playing sines.
jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done
jack_simple_client >"$work/simple.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do jack_lsp 2>/dev/null | grep -q '^jack_simple_client:output1$' && break; sleep 0.1; done
run_app audio
