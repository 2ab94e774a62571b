#!/usr/bin/env bash
# The editor's idle cost: runs zib-app under Xvfb on the pet screen and prints, per thread, the
# CPU it used as % of one core and its wake-ups per second (voluntary + involuntary context
# switches), over SECONDS (20) in three states:
#   jack   idle, with a JACK server on its dummy driver at 48 kHz / 256 frames (silent input)
#   noio   idle, started with --no-io
#   sine   a JACK client playing sines into the program, so the overlay's bars and meter move
# CPU time comes from the scheduler's own count (/proc/PID/task/TID/schedstat, nanoseconds), not
# from 100 Hz ticks. Beside it, in the jack and sine states, the same figures of an anchor
# measured in the same run: the process thread of a bare JACK client (jack_simple_client; in the
# jack state one that is not connected to Zib), the least any JACK client costs on this machine;
# and a bare thread that only waits 33 ms at a time as the UI thread does between two refreshes
# of the overlay (bench/editor/wake_floor), the least a UI thread with that cadence costs here.
# Each state runs REPEATS times (3), the states taking turns, and a summary gives the spread
# (lowest, median, highest) of the whole process, of the UI thread (the main thread) and of the
# anchor. The machine may be shared: read the spread, not one figure. Not a test; run by hand:
#   [STATES="jack noio sine"] [SECONDS_PER_RUN=20] bench/editor/editor_cpu.sh [BUILD_DIR] [REPEATS] [SHOTS_DIR]
# With SHOTS_DIR, a PNG of the window at the end of each run is left there (needs xwd and
# ImageMagick's convert).
set -euo pipefail
build="${1:-build}"
repeats="${2:-3}"
shots="${3:-}"
seconds="${SECONDS_PER_RUN:-20}"
states="${STATES:-jack noio sine}" # a subset, e.g. STATES=noio
settle="${SETTLE_SECONDS:-10}" # start-up, the intro screens, the overlay's bars rising
app="$(cd "$build" && pwd)/zib-app"
floor_program="$(cd "$build" && pwd)/bench/editor/wake_floor" # optional: without it no floor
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
export JACK_DEFAULT_SERVER="zibbench$$" JACK_NO_START_SERVER=1 JACK_NO_AUDIO_RESERVATION=1

# snapshot PID: one line per live thread: tid cpu-ns context-switches name.
snapshot() {
  local pid="$1" task tid ns switches name
  for task in /proc/"$pid"/task/*; do
    tid="${task##*/}"
    ns="$(cut -d' ' -f1 "$task/schedstat" 2>/dev/null)" || continue
    switches="$(awk '/^(voluntary|nonvoluntary)_ctxt_switches/ { n += $2 } END { print n }' "$task/status" 2>/dev/null)" || continue
    name="$(tr ' ' '_' <"$task/comm" 2>/dev/null)" || continue
    [ "$tid" = "$pid" ] && name="UI(main)"
    echo "$tid $ns $switches $name"
  done
}
# The process's CPU ticks (100 Hz, threads that ended included): a cross-check of the threads' sum.
process_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
ticks_per_second="$(getconf CLK_TCK)"

# The anchor's process thread: of the client's threads, the one that woke most so far.
anchor_thread() {
  local pid="$1" task best="" most=-1 n
  for task in /proc/"$pid"/task/*; do
    n="$(awk '/^(voluntary|nonvoluntary)_ctxt_switches/ { n += $2 } END { print n + 0 }' "$task/status" 2>/dev/null)" || continue
    [ "$n" -gt "$most" ] && most="$n" && best="${task##*/}"
  done
  echo "$best"
}
anchor_line() { # anchor_line PID TID: "ns switches"
  echo "$(cut -d' ' -f1 "/proc/$1/task/$2/schedstat") $(awk '/^(voluntary|nonvoluntary)_ctxt_switches/ { n += $2 } END { print n }' "/proc/$1/task/$2/status")"
}

jack_up=""
start_jack() {
  [ -n "$jack_up" ] && return
  jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done
  jack_up=1
}
sine_pid=""
# start_sine [NAME]: jack_simple_client plays sines on its outputs; with a NAME, it runs under
# that name and nothing connects it to Zib (the jack state's anchor).
start_sine() {
  local name="${1:-jack_simple_client}" pid
  jack_simple_client ${1:+"$name"} >"$work/simple-$name.log" 2>&1 &
  pid=$!
  sine_pid="$pid"
  pids+=("$pid")
  for _ in $(seq 100); do jack_lsp 2>/dev/null | grep -q "^$name:output1\$" && break; sleep 0.1; done
}
stop_sine() {
  [ -n "$sine_pid" ] && { kill -INT "$sine_pid" 2>/dev/null || true; wait "$sine_pid" 2>/dev/null || true; }
  sine_pid=""
}

# run STATE N: one measured run; appends "state whole ui uiwakes anchor anchorwakes floor
# floorwakes" to $work/summary (anchor and floor figures "-" in the noio state).
run() {
  local state="$1" n="$2" home="$work/$1-$2"
  mkdir -p "$home/data/Brimvale/Zib" "$home/config/Zib" "$home/run"
  chmod 700 "$home/run"
  # An existing pet, so the program shows the pet screen once its intro has passed.
  printf '# Zib virtual pet - Brimvale\r\nfirst_boot=39321\r\n' >"$home/data/Brimvale/Zib/zib-save.txt"
  printf 'audio_api=jack\nsample_rate=48000\nbuffer_frames=256\n' >"$home/config/Zib/settings.ini"
  local args=()
  [ "$state" = noio ] && args+=(--no-io)
  [ "$state" != noio ] && start_jack
  [ "$state" = sine ] && start_sine
  [ "$state" = jack ] && start_sine zibanchor
  local floor_pid=""
  if [ "$state" != noio ] && [ -x "$floor_program" ]; then
    "$floor_program" &
    floor_pid=$!
    pids+=("$floor_pid")
  fi
  HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" \
    TMPDIR="$home/run" "$app" "${args[@]}" >"$home/app.log" 2>&1 &
  local pid=$!
  pids+=("$pid")
  local win=""
  for _ in $(seq 300); do
    win="$(xdotool search --name '^Zib$' 2>/dev/null | head -n1 || true)"
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || { echo "$state: no window" >&2; cat "$home/app.log" >&2; exit 1; }
  if [ "$state" = sine ]; then
    for _ in $(seq 300); do jack_lsp 2>/dev/null | grep -q '^Zib:inport 0$' && break; sleep 0.1; done
    jack_connect jack_simple_client:output1 'Zib:inport 0'
    jack_connect jack_simple_client:output2 'Zib:inport 1'
  fi
  sleep "$settle"
  local anchor="" a0="" a1="" atid=""
  [ -n "$sine_pid" ] && anchor="$sine_pid" && atid="$(anchor_thread "$anchor")"
  local p0 p1
  snapshot "$pid" >"$home/before"
  p0="$(process_ticks "$pid")"
  [ -n "$atid" ] && a0="$(anchor_line "$anchor" "$atid")"
  local f0="" f1=""
  [ -n "$floor_pid" ] && f0="$(anchor_line "$floor_pid" "$floor_pid")"
  sleep "$seconds"
  snapshot "$pid" >"$home/after"
  p1="$(process_ticks "$pid")"
  [ -n "$atid" ] && a1="$(anchor_line "$anchor" "$atid")"
  [ -n "$floor_pid" ] && f1="$(anchor_line "$floor_pid" "$floor_pid")"
  if [ -n "$shots" ] && command -v xwd >/dev/null && command -v convert >/dev/null; then
    mkdir -p "$shots"
    xwd -id "$win" -silent >"$home/shot.xwd" && convert "$home/shot.xwd" "$shots/editor_$state-$n.png" || true
  fi
  kill -INT "$pid"
  wait "$pid" 2>/dev/null || true
  [ "$state" != noio ] && stop_sine
  [ -n "$floor_pid" ] && { kill "$floor_pid" 2>/dev/null || true; wait "$floor_pid" 2>/dev/null || true; }
  echo "== $state, run $n: $seconds s"
  awk -v s="$seconds" -v state="$state" -v a0="$a0" -v a1="$a1" -v f0="$f0" -v f1="$f1" -v out="$work/summary" \
    -v ticks=$((p1 - p0)) -v hz="$ticks_per_second" '
    FNR == NR { ns[$1] = $2; sw[$1] = $3; next }
    {
      # A thread that started meanwhile counts whole; one that ended is only in the ticks.
      cpu = 100 * ($2 - ns[$1]) / 1e9 / s; wakes = ($3 - sw[$1]) / s; total += cpu; totalw += wakes
      printf "   %-16s tid %-8s %6.2f %% of a core  %7.1f wake-ups/s%s\n", $4, $1, cpu, wakes, ($1 in ns) ? "" : "  (started meanwhile)"
      if ($4 == "UI(main)") { ui = cpu; uiw = wakes }
    }
    END {
      printf "   %-16s %12s %6.2f %% of a core  %7.1f wake-ups/s  (ticks: %.2f %%)\n", "whole process", "", total, totalw, 100 * ticks / hz / s
      anchor = "-"; anchorw = "-"
      if (a0 != "") {
        split(a0, b); split(a1, e)
        anchor = sprintf("%.3f", 100 * (e[1] - b[1]) / 1e9 / s); anchorw = sprintf("%.1f", (e[2] - b[2]) / s)
        printf "   %-16s %12s %6.2f %% of a core  %7.1f wake-ups/s  (a bare JACK client'"'"'s process thread)\n", "anchor", "", anchor, anchorw
      }
      floor = "-"; floorw = "-"
      if (f0 != "") {
        split(f0, b); split(f1, e)
        floor = sprintf("%.3f", 100 * (e[1] - b[1]) / 1e9 / s); floorw = sprintf("%.1f", (e[2] - b[2]) / s)
        printf "   %-16s %12s %6.2f %% of a core  %7.1f wake-ups/s  (a bare thread waiting 33 ms at a time)\n", "wake floor", "", floor, floorw
      }
      printf "%s %.3f %.3f %.1f %s %s %s %s\n", state, total, ui, uiw, anchor, anchorw, floor, floorw >> out
    }' "$home/before" "$home/after"
}

for ((n = 1; n <= repeats; n++)); do
  for state in $states; do
    run "$state" "$n"
  done
done

echo "== summary over $repeats runs of $seconds s: lowest / median / highest"
for state in $states; do
  for column in 2 3 4 5 6 7 8; do
    awk -v st="$state" -v c="$column" '$1 == st && $c != "-" { print $c }' "$work/summary" | sort -g |
      awk -v st="$state" -v c="$column" '
        { v[NR] = $1 }
        END {
          if (NR == 0) exit
          label = c == 2 ? "whole process %" : c == 3 ? "UI thread %" : c == 4 ? "UI wake-ups/s" : c == 5 ? "anchor %" : c == 6 ? "anchor wakes/s" : c == 7 ? "wake floor %" : "floor wakes/s"
          printf "   %-5s %-16s %7.2f / %7.2f / %7.2f\n", st, label, v[1], v[int((NR + 1) / 2)], v[NR]
        }'
  done
done
