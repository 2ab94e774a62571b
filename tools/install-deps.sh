#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Zib need: as root, or
# through sudo when run by another user.
#   tools/install-deps.sh            the Linux build
#   tools/install-deps.sh windows    also the Windows cross build and Wine (tools/windows/)
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  libcairo2-dev libx11-dev libxcursor-dev
  libcurl4-openssl-dev nlohmann-json3-dev
  librtaudio-dev librtmidi-dev libjack-jackd2-dev libasound2-dev
  libstb-dev fonts-roboto-unhinted
  googletest libgtest-dev libgmock-dev libbenchmark-dev libfftw3-dev
  xvfb xdotool x11-utils jackd2 openssl valgrind python3 xdg-utils
  clang-format-14
)
if [ "${1:-}" = windows ]; then
  # MinGW-w64 with posix threads, zlib for Windows, Wine, and what the library builds of
  # tools/windows/build-libs.sh use (apt-get source needs dpkg-dev). ALSA's JACK device
  # (libasound2-plugins) carries a JACK client's signal into Wine's audio capture.
  packages+=(
    g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev wine64
    meson autoconf automake libtool dpkg-dev libasound2-plugins
  )
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  # jackd2 asks about real-time priority on install; answer for it.
  echo "jackd2 jackd/tweak_rt_limits boolean false" | $SUDO debconf-set-selections
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
