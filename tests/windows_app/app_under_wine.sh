#!/usr/bin/env bash
# zib-app.exe run as a user runs it, under Wine on a private X server: each case gets its own
# Xvfb, its own Wine prefix (its server started with DISPLAY set, so its desktop has a display)
# and its own HOME.
#   app_under_wine.sh CASE ZIB_APP_EXE SOURCE_DIR [LINUX_ZIB_APP]
# Cases: screenshot, same-pixels, keys, second-start, audio, preferences, devices, help, fatal,
# resources.
# LINUX_ZIB_APP, when given, is the Linux build's zib-app: the screenshot case then compares the
# pedal around the display with its shot, and same-pixels (which needs it) the whole window, on
# its own X server, in a display state both programs hold still.
set -euo pipefail
case_name="$1"
app="$2"
source_dir="$3"
linux_app="${4:-}"
check=(python3 "$source_dir/tests/windows_app/png_check.py")
source "$source_dir/tests/support/wine_display.sh" app

fail() {
  echo "FAILED: $*" >&2
  for f in "$work"/*.log; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; } >&2; done
  exit 1
}

# The version record and the imports need no display and no Wine: the program file is read as it is.
if [ "$case_name" = resources ]; then
  # The version record, in UTF-16 as Windows keeps it: each name followed by its value.
  texts="$(strings -el -n 3 "$app")"
  for pair in CompanyName=Brimvale FileDescription=Zib FileVersion=0.0.1 InternalName=Zib ProductName=Zib \
    ProductVersion=0.0.1; do
    grep -A1 -x "${pair%%=*}" <<<"$texts" | grep -qx "${pair#*=}" || fail "the version record lacks $pair"
  done
  # Linked statically: no DLL but the system's (no C++ runtime, zlib, Cairo or RtAudio DLL).
  imports="$(x86_64-w64-mingw32-objdump -p "$app" | sed -n 's/^[[:space:]]*DLL Name: //p')"
  [ -n "$imports" ] || fail "no imports read"
  if grep -Eiq '^(lib|zlib|cairo|pixman|png|rtaudio|rtmidi|curl|gtest)' <<<"$imports"; then
    fail "imports a DLL of its own libraries: $(tr '\n' ' ' <<<"$imports")"
  fi
  echo "resources: passed"
  exit 0
fi

start_xvfb xvfb || fail "Xvfb did not start"
start_wine_server || fail "the Wine server did not start"

# Runs the program in the background; its output goes to $work/NAME.log, its pid to $!.
start_app() {
  local name="$1"
  shift
  "$wine" "$app" "$@" </dev/null >"$work/$name.log" 2>&1 &
}

# The X window of the program's top-level window titled exactly $1.
find_window() {
  local found=""
  for _ in $(seq 300); do
    found="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)"
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}

# Waits for process $1 and checks its exit status is $2.
expect_exit() {
  local status=0
  for _ in $(seq 600); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$1" 2>/dev/null && fail "the program did not end"
  wait "$1" || status=$?
  [ "$status" = "$2" ] || fail "exit status $status, not $2"
}

# The Save Screenshot files, newest first: they go to the user's temporary folder, which Wine
# keeps under the prefix's users folder (shots_folder names the Linux program's).
screenshots() {
  find "${shots_folder:-$WINEPREFIX/drive_c/users}" -name 'Zib_screenshot_*.png' -printf '%T@ %p\n' |
    sort -rn | cut -d' ' -f2-
}

# Ctrl+Shift+S into the window, "Screenshot Saved" answered No; the new file's path.
save_screenshot() {
  local window="$1" before after shot box
  # Two saves within one second write one name; wait for the next second (and for what the
  # last input changed to be drawn).
  sleep 1.1
  before="$(screenshots | wc -l)"
  xdotool windowfocus --sync "$window" key ctrl+shift+s
  box="$(find_window "Screenshot Saved")" || fail "no Screenshot Saved message"
  xdotool windowfocus --sync "$box" key n
  for _ in $(seq 100); do xdotool search --onlyvisible --name '^Screenshot Saved$' >/dev/null 2>&1 || break; sleep 0.1; done
  shot="$(screenshots | head -1)"
  after="$(screenshots | wc -l)"
  [ -n "$shot" ] && [ "$after" -gt "$before" ] || fail "Ctrl+Shift+S wrote no new Zib_screenshot_*.png"
  echo "$shot"
}

# The display's rectangle in the 296 x 711 window, a little inside its frame.
display=(45 86 250 291)

# Opens the MENU in the program of WINDOW (on the X server of DISPLAY) and keeps it there: Space
# holds A and B together, which opens the MENU after ten frames of the pet screen and does
# nothing during the intro or on the MENU itself, so a hold longer than the intro ends on the
# MENU however far the intro had got. The key stays down until the program ends, and the shots
# are taken with it down (A and B drawn pressed): letting go releases A and then B, and a frame
# that falls between the two sees B alone held, which acts on the MENU's selected row. The
# pointer goes off the window: no tooltip, hand cursor or lit corner handle in the shots.
hold_space() {
  xdotool mousemove 0 0
  xdotool windowfocus --sync "$1" keydown space
}

# Copies the program's own shot of the MENU to FILE, once two shots in a row are alike in every
# pixel: the MENU holds still.
still_shot() {
  local window="$1" file="$2" last shot
  last="$(save_screenshot "$window")"
  shot="$(save_screenshot "$window")"
  "${check[@]}" same "$last" "$shot" 0 0 0 0 || fail "the MENU did not hold still"
  cp "$shot" "$file"
}

# A save past its first boot, as a user's who has met the pet before.
write_save() {
  mkdir -p "$1/Brimvale/Zib"
  printf '# Zib virtual pet - Brimvale\r\nfirst_boot=39321\r\n' >"$1/Brimvale/Zib/zib-save.txt"
}

# A JACK server of the case's own on the dummy driver (its system:capture ports are silent),
# for ALSA's JACK device. Servers of cases running side by side start one at a time: two that
# start at once can race for JACK's shared registry. The lock is held until this server answers,
# and jackd itself never holds it (it would keep it for its whole life).
start_jack() {
  export JACK_DEFAULT_SERVER="zibwine$$" JACK_NO_AUDIO_RESERVATION=1
  local lock
  exec {lock}>>"/tmp/zib-jack-start-$(id -u).lock"
  flock -w 120 "$lock" || fail "another case's JACK server held the start lock for two minutes"
  jackd --no-realtime --sync --timeout 20000 -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 \
    </dev/null >"$work/jackd.log" 2>&1 {lock}>&- &
  # jackd leaves JACK's shared registry on SIGINT only; in its --sync mode it may wait on a
  # client that was killed, so it is killed itself after a while.
  on_exit stop_jack "$!"
  jack_wait -w -t 30 >/dev/null 2>&1 || fail "the JACK server did not start"
  exec {lock}>&-
}

stop_jack() {
  kill -s INT "$1" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  stop_process "$1" KILL
}

# File > Quit in WINDOW; the program of PID ends with exit status 0.
quit_app() {
  xdotool windowfocus --sync "$1" key alt+f
  sleep 0.5
  xdotool key q
  expect_exit "$2" 0
}

case "$case_name" in
screenshot)
  start_app app --screenshot "$work/shot.png"
  expect_exit $! 0
  [ -f "$work/shot.png" ] || fail "no screenshot written"
  [ "$("${check[@]}" size "$work/shot.png")" = "296 711" ] || fail "the shot is not 296 x 711"
  "${check[@]}" near "$work/shot.png" "$source_dir/resources/face.png" 20 300 148 560 270 640 60 40 ||
    fail "the pedal's body is not the skin's"
  read -r unlit total < <("${check[@]}" unlit "$work/shot.png" "${display[@]}")
  [ $((unlit * 2)) -gt "$total" ] || fail "only $unlit of $total display pixels unlit"
  [ ! -s "$work/app.log" ] || fail "a screenshot run printed something"
  if [ -n "$linux_app" ]; then
    # The same drawing code on both systems: every pixel of the pedal the same; the display
    # shows whatever frame the game had reached at the capture.
    env -u WINEPREFIX HOME="$work/linux-home" XDG_RUNTIME_DIR="$work" "$linux_app" --screenshot "$work/linux.png" \
      >"$work/linux.log" 2>&1 || fail "the Linux program failed"
    "${check[@]}" same "$work/shot.png" "$work/linux.png" 40 81 256 297 --outside-only ||
      fail "the Windows shot differs from the Linux one"
    read -r linux_unlit _ < <("${check[@]}" unlit "$work/linux.png" "${display[@]}")
    [ $((linux_unlit * 2)) -gt "$total" ] || fail "the Linux shot's display is not unlit"
  fi
  # A path in a folder that does not exist: no file, no message, exit status 0.
  start_app missing --screenshot "$work/missing/shot.png"
  expect_exit $! 0
  [ ! -e "$work/missing/shot.png" ] || fail "a shot in a missing folder"
  ;;
same-pixels)
  # The two programs in one still display state, each on its own X server and saving its own
  # shot with Ctrl+Shift+S: the whole window, display included, the same in every pixel.
  [ -n "$linux_app" ] || fail "no Linux zib-app to compare with"
  roaming="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming"
  [ -d "$roaming" ] || fail "the prefix has no $roaming"
  write_save "$roaming"
  wine_display="$DISPLAY"
  start_xvfb linux || fail "Xvfb did not start"
  linux_display="$DISPLAY"
  export DISPLAY="$wine_display"
  linux_home="$work/linux-home"
  mkdir -p "$linux_home/data" "$linux_home/config" "$linux_home/run"
  chmod 700 "$linux_home/run"
  write_save "$linux_home/data"
  start_app app --no-io
  pid=$!
  env -u WINEPREFIX -u WINEDEBUG -u WINEDLLOVERRIDES DISPLAY="$linux_display" HOME="$linux_home" \
    XDG_DATA_HOME="$linux_home/data" XDG_CONFIG_HOME="$linux_home/config" XDG_RUNTIME_DIR="$linux_home/run" \
    TMPDIR="$linux_home/run" "$linux_app" --no-io </dev/null >"$work/linux.log" 2>&1 &
  on_exit stop_process "$!"
  window="$(find_window Zib)" || fail "no window titled Zib"
  linux_window="$(DISPLAY="$linux_display" find_window Zib)" || fail "the Linux program showed no window"
  hold_space "$window"
  DISPLAY="$linux_display" hold_space "$linux_window"
  # The intro takes about 6 s, the ten frames 2.3 s.
  sleep 15
  still_shot "$window" "$work/windows-menu.png"
  DISPLAY="$linux_display" shots_folder="$linux_home/run" still_shot "$linux_window" "$work/linux-menu.png"
  [ "$("${check[@]}" size "$work/windows-menu.png")" = "296 711" ] || fail "the Windows shot is not 296 x 711"
  read -r unlit total < <("${check[@]}" unlit "$work/windows-menu.png" "${display[@]}")
  [ "$unlit" -lt "$total" ] || fail "the MENU lit no display pixel"
  "${check[@]}" same "$work/windows-menu.png" "$work/linux-menu.png" 0 0 0 0 ||
    fail "the Windows program's MENU differs from the Linux program's"
  kill "$pid" 2>/dev/null || true
  ;;
keys)
  start_app app --no-io
  pid=$!
  window="$(find_window Zib)" || fail "no window titled Zib"
  # The intro ends on the pet screen, which holds still: two shots alike.
  last="$(save_screenshot "$window")"
  first=""
  for _ in $(seq 10); do
    shot="$(save_screenshot "$window")"
    if ! "${check[@]}" differ "$last" "$shot" "${display[@]}" >/dev/null; then first="$shot"; break; fi
    last="$shot"
  done
  [ -n "$first" ] || fail "the display never held still"
  "${check[@]}" near "$first" "$source_dir/resources/face.png" 20 300 148 560 270 640 ||
    fail "Save Screenshot's file does not show the pedal"
  xdotool windowfocus --sync "$window" key m
  menu="$(save_screenshot "$window")"
  "${check[@]}" differ "$first" "$menu" "${display[@]}" || fail "the M key did not change the display"
  # A click on the Menu button (148, 392 of the pedal; the X window holds the menu bar above
  # the client area) leaves the menu again.
  height="$(xwininfo -id "$window" | sed -n 's/^ *Height: *//p')"
  xdotool mousemove --window "$window" 148 $((392 + height - 711)) click 1
  clicked="$(save_screenshot "$window")"
  "${check[@]}" differ "$menu" "$clicked" "${display[@]}" || fail "the click on Menu did not change the display"
  kill -0 "$pid" || fail "the program ended"
  kill "$pid" 2>/dev/null || true
  ;;
second-start)
  start_app first --no-io
  pid=$!
  find_window Zib >/dev/null || fail "no window titled Zib"
  start_app second --screenshot "$work/second.png"
  expect_exit $! 0
  [ ! -e "$work/second.png" ] || fail "the second start ran its options"
  kill -0 "$pid" || fail "the first program ended"
  kill "$pid" 2>/dev/null || true
  ;;
audio)
  # A JACK server on its dummy driver plays jack_simple_client's two sines (240 and 720 Hz);
  # Wine's ALSA driver captures from ALSA's JACK device and plays to a null device whose output
  # ALSA's file plugin also writes to a file. Two runs of the program through DirectSound: its
  # input connected to the sines, then to the dummy driver's silent capture ports. With the
  # signal the level overlay's meter fills and the bars of the two tones rise; without it the
  # meter and the bars stay down, and the output is silence too.
  start_jack
  jack_simple_client zibsignal </dev/null >"$work/signal.log" 2>&1 &
  on_exit stop_process "$!"
  for _ in $(seq 100); do jack_lsp 2>/dev/null | grep -qx zibsignal:output2 && break; sleep 0.1; done
  jack_lsp 2>/dev/null | grep -qx zibsignal:output2 || fail "the signal's client did not start"
  # The peak of FILE's last second as 32-bit floats (the stream's format), and whether all of
  # its bytes are zero.
  output_peak() {
    python3 -c 'import array, sys
data = open(sys.argv[1], "rb").read()[-384000:]
a = array.array("f", data[:len(data) // 4 * 4])
print("%.3f %d" % (max((abs(v) for v in a), default=0.0), all(b == 0 for b in data)))' "$1"
  }
  for run in signal silent; do
    if [ "$run" = signal ]; then ports=(zibsignal:output1 zibsignal:output2); else ports=(system:capture_1 system:capture_2); fi
    printf '%s\n' 'pcm.!default { type asym playback.pcm "output" capture.pcm "input" }' \
      "pcm.output { type file slave.pcm \"null\" file \"$work/$run.raw\" format \"raw\" }" \
      'pcm.input { type plug slave.pcm "jackinput" }' \
      "pcm.jackinput { type jack name \"zibcapture\" capture_ports { 0 \"${ports[0]}\" 1 \"${ports[1]}\" } }" \
      >"$HOME/.asoundrc"
    start_app "$run"
    pid=$!
    window="$(find_window Zib)" || fail "no window titled Zib"
    for _ in $(seq 300); do [ -s "$work/$run.raw" ] && break; sleep 0.1; done
    [ -s "$work/$run.raw" ] || fail "no audio block reached the device"
    first="$(stat -c %s "$work/$run.raw")"
    for _ in $(seq 300); do [ "$(stat -c %s "$work/$run.raw")" -gt "$first" ] && break; sleep 0.1; done
    [ "$(stat -c %s "$work/$run.raw")" -gt "$first" ] || fail "the stream stopped"
    # The intro ends on the pet screen, whose overlay starts at display row 19 while the pet grows.
    overlay=""
    for _ in $(seq 20); do
      shot="$(save_screenshot "$window")"
      overlay="$("${check[@]}" overlay "$shot" 19)" && break
      overlay=""
    done
    [ -n "$overlay" ] || fail "no level overlay on the display in the $run run"
    cp "$shot" "$work/$run-overlay.png"
    read -r count heights <<<"$overlay"
    read -r peak zero < <(output_peak "$work/$run.raw")
    kill -0 "$pid" || fail "the program ended"
    if grep -q "running without audio" "$work/$run.log"; then fail "no audio stream: $(cat "$work/$run.log")"; fi
    # File > Quit: the stream closes and its JACK clients leave the server as they should.
    quit_app "$window" "$pid"
    echo "$run: meter $count, bars $heights, output peak $peak"
    if [ "$run" = signal ]; then
      # The sines' mean peaks near 0.2: the meter near its top; the bars of 240 Hz (band 2)
      # and 720 Hz (band 4) the tallest, every band above 1 kHz (5 to 9) lower than both (a
      # block lost under load may light a row or two of the upper bands).
      [ "$count" -ge 60 ] || fail "the meter shows $count with the signal"
      read -ra bar <<<"$heights"
      [ "${bar[2]}" -ge 3 ] && [ "${bar[4]}" -ge 3 ] || fail "the tones' bars are low: $heights"
      for j in 0 1 3 5 6 7 8 9; do
        [ "${bar[$j]}" -le "${bar[2]}" ] && [ "${bar[$j]}" -le "${bar[4]}" ] || fail "band $j above the tones: $heights"
      done
      for j in 5 6 7 8 9; do
        [ "${bar[$j]}" -lt "${bar[2]}" ] && [ "${bar[$j]}" -lt "${bar[4]}" ] || fail "band $j as high as the tones: $heights"
      done
      awk -v p="$peak" 'BEGIN { exit !(p > 0.1 && p < 0.5) }' || fail "the output's peak is $peak, not the signal's"
    else
      [ "$count $heights" = "-1 0 0 0 0 0 0 0 0 0 0" ] || fail "the overlay moved without a signal: $count $heights"
      [ "$zero" = 1 ] || fail "output without a signal: peak $peak"
    fi
  done
  ;;
preferences)
  # Ctrl+, opens the preferences; OK saves the choice to %APPDATA%\Zib\settings.ini.
  start_app app --no-io
  pid=$!
  window="$(find_window Zib)" || fail "no window titled Zib"
  xdotool windowfocus --sync "$window" key ctrl+comma
  dialog="$(find_window Preferences)" || fail "Ctrl+, opened no Preferences dialog"
  xdotool windowfocus --sync "$dialog" key Return
  settings=""
  for _ in $(seq 100); do
    settings="$(find "$WINEPREFIX/drive_c/users" -path '*/Zib/settings.ini' | head -1)"
    [ -n "$settings" ] && break
    sleep 0.1
  done
  [ -n "$settings" ] || fail "OK wrote no settings.ini"
  case "$settings" in */AppData/Roaming/Zib/settings.ini) ;; *) fail "settings written to $settings" ;; esac
  for line in audio_api=auto sample_rate=48000 buffer_frames=256 midi_input= midi_output=; do
    grep -qx "$line" "$settings" || fail "settings.ini lacks $line: $(cat "$settings")"
  done
  kill -0 "$pid" || fail "the program ended"
  kill "$pid" 2>/dev/null || true
  ;;
devices)
  # Two ALSA devices, each a pair: playback to a null device whose output ALSA's file plugin
  # writes to a file of its own, capture from ALSA's JACK device under a JACK client name of its
  # own. "default" is the first; Wine's ALSA driver lists the second because its registry names
  # it, so DirectSound offers both. Preferences: DirectSound and the second device for input and
  # output, another sample rate and buffer size; OK saves them and the stream moves to the
  # second device; a new start opens it again and the dialog shows the saved choice.
  start_jack
  # device NAME PCM: the pair NAME, as ALSA's PCM called PCM.
  device() {
    printf '%s\n' "pcm.$2 { type asym playback.pcm \"$1out\" capture.pcm \"$1in\" }" \
      "pcm.$1out { type file slave.pcm \"null\" file \"$work/$1.raw\" format \"raw\" }" \
      "pcm.$1in { type plug slave.pcm { type jack name \"zib$1\" capture_ports { 0 \"system:capture_1\" 1 \"system:capture_2\" } } }"
  }
  { device first '!default'; device second second; } >"$HOME/.asoundrc"
  for direction in Output Input; do
    "$wine" reg add 'HKCU\Software\Wine\Drivers\winealsa.drv' /v "ALSA${direction}Devices" /t REG_MULTI_SZ /d second /f \
      </dev/null >/dev/null 2>&1 || fail "the second device could not be registered"
  done
  size() { stat -c %s "$work/$1.raw" 2>/dev/null || echo 0; }
  # The stream runs on device $1 alone: its output file grows by a second of audio (48,000
  # stereo frames of 32-bit floats) while the other's stays as it is, and only its JACK client
  # is there (an open of the other one while the devices are probed comes and goes).
  expect_stream_on() {
    local other="$2" start other_size ports="" until=$((SECONDS + 30))
    while [ "$SECONDS" -lt "$until" ]; do
      ports="$(timeout 10 jack_lsp 2>/dev/null | sed -n 's/^zib\(first\|second\):.*/\1/p' | sort -u | tr '\n' ' ')"
      [ "$ports" = "$1 " ] && break
      sleep 0.2
    done
    [ "$ports" = "$1 " ] || fail "the JACK clients are [$ports], not $1's alone"
    start="$(size "$1")"
    other_size="$(size "$other")"
    until=$((SECONDS + 30))
    while [ "$SECONDS" -lt "$until" ]; do [ "$(size "$1")" -ge $((start + 384000)) ] && break; sleep 0.1; done
    [ "$(size "$1")" -ge $((start + 384000)) ] || fail "no second of audio reached the $1 device"
    [ "$(size "$other")" = "$other_size" ] || fail "the $other device still gets blocks"
  }
  # The dialog's drop-down lists: ID, selected item, then every item, tab-separated.
  # A read that finds no dialog (a helper start that failed under load) is tried again.
  lists() {
    local out=""
    for _ in 1 2 3 4 5; do
      out="$("$wine" "$ZIB_WINDOW_TEXTS" --lists Preferences </dev/null 2>/dev/null | tr -d '\r')" || true
      [ -n "$out" ] && break
      sleep 0.5
    done
    echo "$out"
  }
  selected() { lists | awk -F'\t' -v id="$1" '$1 == id { print $2 }'; }
  # Down or Up in the focused list (ID) until ITEM is selected, as a user picks it with the keys.
  choose() {
    local id="$1" item="$2" now want
    read -r now want < <(lists | awk -F'\t' -v id="$id" -v item="$item" '$1 == id {
      for (i = 3; i <= NF; i++) { if ($i == $2) now = i; if ($i == item) want = i }
      print now, want }') || true
    [ -n "$want" ] && [ -n "$now" ] || fail "list $id has no \"$item\": $(lists)"
    if [ "$want" -gt "$now" ]; then
      xdotool key --delay 200 $(printf 'Down %.0s' $(seq $((want - now))))
    elif [ "$want" -lt "$now" ]; then
      xdotool key --delay 200 $(printf 'Up %.0s' $(seq $((now - want))))
    fi
    # The keys reach the dialog through the X server in their own time.
    for _ in $(seq 20); do [ "$(selected "$id")" = "$item" ] && return 0; sleep 0.5; done
    fail "list $id shows \"$(selected "$id")\", not \"$item\""
  }
  # The lists from the driver on: driver, input, output, sample rate, buffer size.
  ids=(40101 40102 40103 40104 40105)
  choice=(DirectSound "In: second" "Out: second" 44100 512)
  # Every list shows its choice (WHEN says when).
  expect_choice() {
    local all i
    all="$(lists)"
    for i in "${!ids[@]}"; do
      [ "$(awk -F'\t' -v id="${ids[i]}" '$1 == id { print $2 }' <<<"$all")" = "${choice[i]}" ] ||
        fail "$1 list ${ids[i]} does not show \"${choice[i]}\": $all"
    done
  }
  start_app app
  pid=$!
  window="$(find_window Zib)" || fail "no window titled Zib"
  expect_stream_on first second
  xdotool windowfocus --sync "$window" key ctrl+comma
  dialog="$(find_window Preferences)" || fail "Ctrl+, opened no Preferences dialog"
  all="$(lists)"
  grep -qx $'40102\t(default)\t.*' <<<"$all" && grep -qx $'40103\t(default)\t.*' <<<"$all" ||
    fail "the devices are not the defaults at first: $all"
  xdotool windowfocus --sync "$dialog" || fail "the Preferences dialog took no focus"
  for i in "${!ids[@]}"; do
    [ "$i" = 0 ] || xdotool key Tab
    choose "${ids[i]}" "${choice[i]}"
  done
  # Choosing the driver fills the device lists anew: the choices made after it all still hold.
  expect_choice "before OK"
  # OK (Return), pressed again should the first press be lost under load.
  for _ in 1 2 3; do
    xdotool windowfocus --sync "$dialog" key Return 2>/dev/null || true
    for _ in $(seq 50); do xdotool search --onlyvisible --name '^Preferences$' >/dev/null 2>&1 || break 2; sleep 0.1; done
  done
  xdotool search --onlyvisible --name '^Preferences$' >/dev/null 2>&1 && fail "OK did not close the dialog"
  # The dialog goes before the program saves what it chose.
  settings="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Zib/settings.ini"
  for _ in $(seq 100); do [ -f "$settings" ] && break; sleep 0.1; done
  [ -f "$settings" ] || fail "OK wrote no settings.ini"
  for line in audio_api=directsound "input_device=In: second" "output_device=Out: second" sample_rate=44100 \
    buffer_frames=512 midi_input= midi_output=; do
    grep -qx "$line" "$settings" || fail "settings.ini lacks $line: $(cat "$settings")"
  done
  expect_stream_on second first
  kill -0 "$pid" || fail "the program ended"
  if grep -q "running without audio" "$work/app.log"; then fail "no audio stream: $(cat "$work/app.log")"; fi
  xdotool search --onlyvisible --name '^Audio$' >/dev/null 2>&1 && fail "the new devices did not open"
  quit_app "$window" "$pid"
  # The JACK server lets the ended program's client go before a new one takes its name.
  until=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$until" ]; do
    timeout 10 jack_lsp 2>/dev/null | grep -q '^zib' || break
    sleep 0.2
  done
  # A new start reads the choice back: the stream opens on the second device, the dialog shows it.
  start_app again
  pid=$!
  window="$(find_window Zib)" || fail "no window titled Zib after the new start"
  expect_stream_on second first
  if grep -q "running without audio" "$work/again.log"; then fail "no audio stream after the new start: $(cat "$work/again.log")"; fi
  xdotool windowfocus --sync "$window" key ctrl+comma
  dialog="$(find_window Preferences)" || fail "Ctrl+, opened no Preferences dialog after the new start"
  expect_choice "after the new start"
  xdotool windowfocus --sync "$dialog" key Escape
  for _ in $(seq 100); do xdotool search --onlyvisible --name '^Preferences$' >/dev/null 2>&1 || break; sleep 0.1; done
  quit_app "$window" "$pid"
  ;;
help)
  # Help > About: a box titled "About" naming the product, its version and its maker. Help >
  # Read Manual: the manual's address through the shell's "open", which Wine hands to
  # winebrowser; that runs the commands the registry lists as browsers: here one that records
  # its arguments.
  printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s"\n' "$work/opened.txt" >"$work/browser.sh"
  chmod +x "$work/browser.sh"
  "$wine" reg add 'HKCU\Software\Wine\WineBrowser' /v Browsers /t REG_SZ /d "$work/browser.sh" /f \
    </dev/null >/dev/null 2>&1 || fail "the browser could not be registered"
  start_app app --no-io
  pid=$!
  window="$(find_window Zib)" || fail "no window titled Zib"
  xdotool windowfocus --sync "$window" key alt+h
  sleep 0.5
  xdotool key a
  box="$(find_window About)" || fail "Help > About showed no About box"
  "$wine" "$ZIB_WINDOW_TEXTS" About </dev/null >"$work/about.txt" 2>"$work/texts.log" || fail "no window titled About inside Wine"
  # Its controls: the text (a line each) and the OK button; lines end in CR LF on Windows.
  [ "$(tr -d '\r' <"$work/about.txt" | grep -vx OK)" = "$(printf 'Zib 1.0.0\nBrimvale')" ] ||
    fail "the About box says: $(cat "$work/about.txt")"
  xdotool windowfocus --sync "$box" key Return
  for _ in $(seq 100); do xdotool search --onlyvisible --name '^About$' >/dev/null 2>&1 || break; sleep 0.1; done
  xdotool search --onlyvisible --name '^About$' >/dev/null 2>&1 && fail "the About box did not close"
  xdotool windowfocus --sync "$window" key alt+h
  sleep 0.5
  xdotool key r
  for _ in $(seq 300); do [ -s "$work/opened.txt" ] && break; sleep 0.1; done
  [ -s "$work/opened.txt" ] || fail "Read Manual opened nothing"
  [ "$(cat "$work/opened.txt")" = "$ZIB_MANUAL_URL" ] || fail "Read Manual opened $(cat "$work/opened.txt"), not $ZIB_MANUAL_URL"
  kill -0 "$pid" || fail "the program ended"
  kill "$pid" 2>/dev/null || true
  ;;
fatal)
  # A data folder that cannot be made (APPDATA under a file; set inside Wine, which gives its
  # programs its own APPDATA otherwise): the engine's constructor fails, the program says so
  # on the error stream and ends with exit status 1.
  echo file >"$work/file"
  windows_path() { echo "Z:${1//\//\\}"; }
  status=0
  "$wine" cmd /c "set APPDATA=$(windows_path "$work/file")&& $(windows_path "$app") --screenshot $(windows_path "$work/shot.png")" \
    </dev/null >"$work/app.log" 2>"$work/errors.log" || status=$?
  [ "$status" = 1 ] || fail "exit status $status, not 1"
  grep -q '^Fatal exception: .' "$work/errors.log" || fail "no fatal exception reported"
  [ ! -e "$work/shot.png" ] || fail "a screenshot after a failed start"
  ;;
*)
  fail "unknown case $case_name"
  ;;
esac
echo "$case_name: passed"
