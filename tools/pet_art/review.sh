#!/bin/sh
# Renders contact sheets of every pet screen with the frame renderer, for looking at them:
#   tools/pet_art/review.sh BUILD_DIR OUT_DIR
set -eu
build=$1
out=$2
here=$(dirname "$0")
mkdir -p "$out"
for script in "$here"/review/*.txt; do
  "$build/tools/render_frames/render_frames" -o "$out" -s 2 -c 8 "$script"
done
