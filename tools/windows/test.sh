#!/usr/bin/env bash
# Cross-builds Zib for Windows x86-64 in build-windows/ and runs its suites under Wine.
#   tools/windows/test.sh [ctest options]
# The Windows libraries come from tools/windows/build-libs.sh (built once, then cached).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/install-deps.sh windows
libs="$(bash tools/windows/build-libs.sh | tail -1)"
dir=build-windows
type="${ZIB_BUILD_TYPE:-RelWithDebInfo}"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" --toolchain tools/windows/toolchain.cmake \
  -DZIB_WINDOWS_LIBS="$libs" -DZIB_WARNINGS_AS_ERRORS=ON -DZIB_VERSION_FEED_URL=https://127.0.0.1:9/zib/version.json \
  -DZIB_LINUX_APP="$([ -x build-test/zib-app ] && echo "$PWD/build-test/zib-app")"
# The Wine server of this build's prefix runs from before the build (its converters run under
# Wine) until the tests are done; started and stopped with its output detached.
wine=(tools/windows/wine-run.sh "$PWD/$dir/wine-prefix")
trap '"${wine[@]}" --stop' EXIT
"${wine[@]}" --start
cmake --build "$dir" -j "$(nproc)"
ctest --test-dir "$dir" --output-on-failure -j "$(( $(nproc) < 8 ? $(nproc) : 8 ))" --timeout 600 "$@"
