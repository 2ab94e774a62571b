#!/usr/bin/env bash
# Installs what is missing, builds Zib and runs every test.
#   tools/test.sh [ctest options]                    the test build in build-test/, then the
#                                                    Windows build in build-windows/ under Wine
#   ZIB_SANITIZE=address tools/test.sh [-L regex]    a sanitizer build in build-test-address/
# The test build points the version feed at a closed port on this machine, so no test run
# ever asks the network, whatever runs long enough to reach its first update check.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
sanitize="${ZIB_SANITIZE:-}"
dir="build-test${sanitize:+-$sanitize}"
type="${ZIB_BUILD_TYPE:-RelWithDebInfo}"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DZIB_SANITIZE="$sanitize" \
  -DZIB_WARNINGS_AS_ERRORS=ON -DZIB_VERSION_FEED_URL=https://127.0.0.1:9/zib/version.json
cmake --build "$dir" -j "$(nproc)"
ctest --test-dir "$dir" --output-on-failure -j "$(( $(nproc) < 8 ? $(nproc) : 8 ))" --timeout 600 "$@"
# The plain test run also cross-builds for Windows and runs those suites under Wine
# (build-windows/); sanitizer runs and ZIB_WINDOWS=0 leave it out.
if [ -z "$sanitize" ] && [ "${ZIB_WINDOWS:-1}" != 0 ]; then
  bash tools/windows/test.sh "$@"
fi
