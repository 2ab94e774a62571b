#!/usr/bin/env bash
# Checks that every tracked C++ file is laid out as .clang-format says, with the one pinned
# formatter (Debian 12's clang-format-14): names each file that is not and exits non-zero.
#   tools/check-format.sh            every tracked .cpp and .h file
#   tools/check-format.sh FILE...    only these files
set -euo pipefail
cd "$(dirname "$0")/.."
formatter=clang-format-14
command -v "$formatter" > /dev/null || { echo "$formatter is missing: run tools/install-deps.sh" >&2; exit 2; }
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
fi
[ ${#files[@]} -gt 0 ] || exit 0
unformatted=$(printf '%s\0' "${files[@]}" |
  xargs -0 -n 1 -P 4 sh -c '"$0" --dry-run --Werror "$1" 2> /dev/null || echo "$1"' "$formatter" | sort)
if [ -n "$unformatted" ]; then
  echo "not formatted as .clang-format says ($formatter -i FILE fixes one):" >&2
  echo "$unformatted" >&2
  exit 1
fi
