#!/usr/bin/env bash
# The Windows editor suite under Wine (run_with_display_under_wine.sh) beside the Linux build's
# editor case of the same still MENU, each on its own X server; then each module's editor
# window, 296 x 711, must be the same in every pixel on both systems.
#   editor_pixels_against_linux.sh WINDOWS_EDITOR_TESTS.exe LINUX_EDITOR_PARENT_TESTS SOURCE_DIR
set -euo pipefail
windows_tests="$1"
linux_tests="$2"
source_dir="$3"
work="$(mktemp -d "${TMPDIR:-/tmp}/zib-editor-pixels.XXXXXX")"
linux_pid=""
cleanup() {
  if [ -n "$linux_pid" ]; then kill "$linux_pid" 2>/dev/null || true; wait "$linux_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/linux" "$work/windows"

ZIB_EDITOR_PIXELS="$work/linux" "$linux_tests" --gtest_filter='EditorParentTest.SpaceOpensTheStillMenu*' \
  </dev/null >"$work/linux.log" 2>&1 &
linux_pid=$!
# Wine's programs read the folder as a Windows path: Z: is the root of this machine.
status=0
ZIB_EDITOR_PIXELS="Z:$work/windows" bash "$source_dir/tests/formats/run_with_display_under_wine.sh" \
  "$windows_tests" || status=$?
linux_status=0
wait "$linux_pid" || linux_status=$?
linux_pid=""
[ "$status" = 0 ] || exit "$status"
if [ "$linux_status" != 0 ]; then
  echo "FAILED: the Linux editor case" >&2
  cat "$work/linux.log" >&2
  exit 1
fi
for module in CLAP VST3; do
  python3 "$source_dir/tests/windows_app/png_check.py" same "$work/windows/$module.ppm" "$work/linux/$module.ppm" \
    0 0 0 0 || { echo "FAILED: the $module editor's MENU differs between Windows and Linux" >&2; exit 1; }
done
echo "editor pixels: passed"
