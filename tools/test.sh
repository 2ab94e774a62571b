#!/usr/bin/env bash
# Installs what is missing, builds Zib and runs every test.
#   tools/test.sh                 the normal build in build/
#   ZIB_SANITIZE=address tools/test.sh [ctest -L regex]   a sanitizer build in build-address/
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
sanitize="${ZIB_SANITIZE:-}"
dir="build${sanitize:+-$sanitize}"
type="${ZIB_BUILD_TYPE:-RelWithDebInfo}"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DZIB_SANITIZE="$sanitize"
cmake --build "$dir" -j "$(nproc)"
ctest --test-dir "$dir" --output-on-failure -j "$(( $(nproc) < 8 ? $(nproc) : 8 ))" --timeout 600 "$@"
