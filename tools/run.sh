#!/usr/bin/env bash
# Installs what is missing, builds the standalone program and starts it (needs an X display).
#   tools/run.sh [zib-app options, e.g. --no-io]
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target zib-app
exec build/zib-app "$@"
