#!/usr/bin/env bash
# Instructions per frame through the CLAP and VST3 process calls, in both sample sizes,
# counted by callgrind over the process calls only (the host toggles collection around each).
#   bench/formats/process_cost.sh [BUILD_DIR] [FRAMES] [BLOCKS]
# Use a Release (or RelWithDebInfo) build; the default is build-test.
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build-test}"
frames="${2:-512}"
blocks="${3:-200}"
host="$build/bench/formats/process_cost_host"
command -v valgrind >/dev/null || { echo "valgrind is needed" >&2; exit 1; }
[ -x "$host" ] || cmake --build "$build" --target process_cost_host
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# Prints the instructions per frame of one configuration.
count() {
  local file="$out/callgrind.$1.$2.$3.$4"
  valgrind --tool=callgrind --collect-atstart=no --separate-threads=yes \
    --callgrind-out-file="$file.%p" "$host" "$@" "$frames" "$blocks" >/dev/null 2>"$out/log" ||
    { cat "$out/log" >&2; exit 1; }
  # The main thread ran every process call; other threads (the engine's) collect nothing here
  # but are excluded anyway.
  local main
  main="$(ls "$file".*-01 2>/dev/null || ls "$file".* | head -n 1)"
  awk -v n="$((frames * blocks))" '/^(summary|totals):/ { total = $2 } END { printf "%.2f", total / n }' "$main"
}

printf '%-6s %-8s %-7s %-9s %s\n' format samples layout buffers "instructions/frame ($frames frames)"
for format in clap vst3; do
  for bits in 32 64; do
    for layout in stereo mono; do
      for buffers in separate inplace; do
        printf '%-6s %-8s %-7s %-9s %s\n' "$format" "$bits-bit" "$layout" "$buffers" \
          "$(count "$format" "$bits" "$layout" "$buffers")"
      done
    done
  done
done
