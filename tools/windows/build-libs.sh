#!/usr/bin/env bash
# Builds the Windows x86-64 libraries Zib links, from Debian's source packages, into a cache
# outside the clone, and prints the cache prefix (the last line of its output).
#   tools/windows/build-libs.sh
# The prefix is keyed by this script, the cross compiler and the source versions below, so a
# second run finds it and returns at once. ZIB_WINDOWS_LIBS_CACHE moves the cache (default
# ~/.cache/zib/windows-libs, or under $XDG_CACHE_HOME).
# Everything is static; curl uses Schannel, cairo the win32 surface and fonts, RtAudio
# DirectSound and WASAPI (Debian's source has no ASIO), RtMidi winmm.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
triple=x86_64-w64-mingw32
jobs="$(nproc)"

# Source package, then the upstream version it must have: a different one is a new key.
sources=(
  "curl 7.88.1"
  "pixman 0.42.2"
  "libpng1.6 1.6.39"
  "cairo 1.16.0"
  "rtaudio 5.2.0~ds1"
  "rtmidi 5.0.0"
  "googletest 1.12.1"
  "nlohmann-json3 3.11.2"
)
# stb comes from the installed headers (Debian's package is headers plus a library we do not use).
stb_version="$(dpkg-query -W -f='${Version}' libstb-dev)"

key="$( { cat "$0" "$here/toolchain.cmake"; "$triple-g++-posix" --version | head -1;
          printf '%s\n' "${sources[@]}" "stb $stb_version"; } | sha256sum | cut -c1-16)"
cache="${ZIB_WINDOWS_LIBS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zib/windows-libs}"
prefix="$cache/$key"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9 # one builder at a time; a second one then finds the finished prefix
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
# What a failed or older run left: its work folder and an unfinished prefix.
rm -rf "$prefix" "$cache"/work-*
work="$cache/work-$key"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$prefix"
echo "Building the Windows libraries into $prefix" >&2

# apt sees our deb-src list for these calls alone; the system's sources stay as they are. The
# archive and its keyring are the ones the system's own bookworm list names, so this script
# fetches from wherever the machine is set up to fetch.
system_archive() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    # deb822 stanzas: the first that carries the bookworm suite.
    awk 'BEGIN { RS = ""; FS = "\n" }
         {
           uris = ""; suites = ""; key = ""
           for (i = 1; i <= NF; i++) {
             if ($i ~ /^URIs:/) { uris = $i; sub(/^URIs:[ \t]*/, "", uris); split(uris, u, /[ \t]+/); uris = u[1] }
             if ($i ~ /^Suites:/) suites = " " substr($i, 8) " "
             if ($i ~ /^Signed-By:/) { key = $i; sub(/^Signed-By:[ \t]*/, "", key) }
           }
           if (uris != "" && suites ~ /[ \t]bookworm[ \t]/) { print uris; print key; found = 1; exit }
         }
         END { exit !found }' "$file" && return 0
  done
  return 1
}
archive=()
mapfile -t archive < <(system_archive)
if [ -z "${archive[0]:-}" ] && [ -f /etc/apt/sources.list ]; then
  # One-line format: "deb [signed-by=KEY] URI bookworm main".
  line="$(grep -E '^deb[[:space:]].*[[:space:]]bookworm[[:space:]]' /etc/apt/sources.list | head -1)"
  archive=("$(awk '{ for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /\]$/) { print $i; exit } }' <<<"$line")"
    "$(sed -n 's/.*signed-by=\([^] ]*\).*/\1/p' <<<"$line")")
fi
if [ -z "${archive[0]:-}" ]; then
  echo "No bookworm archive in the system's apt sources to fetch the library sources from" >&2
  exit 1
fi
{
  echo "Types: deb-src"
  echo "URIs: ${archive[0]}"
  echo "Suites: bookworm"
  echo "Components: main"
  echo "Signed-By: ${archive[1]:-/usr/share/keyrings/debian-archive-keyring.gpg}"
} >"$work/apt/zib.sources"
apt_options=(-o "Dir::Etc::sourcelist=$work/apt/zib.sources" -o Dir::Etc::sourceparts=-
  -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache"
  -o APT::Sandbox::User="$(id -un)")
apt-get "${apt_options[@]}" -qq update >&2

declare -A srcdir
for entry in "${sources[@]}"; do
  read -r package upstream <<<"$entry"
  mkdir -p "$work/src/$package"
  cd "$work/src/$package"
  if ! apt-get "${apt_options[@]}" -qq source "$package" >&2; then
    # The mirror may lack a package's Debian changes (pixman's .diff.gz): apt has then checked
    # and kept the original tarball, which builds as it is.
    orig="$(find . -maxdepth 1 -name "*.orig.tar.*" | head -1)"
    [ -n "$orig" ] || exit 1
    echo "$package: Debian's changes are missing on the mirror; building the original source" >&2
    tar -xf "$orig"
  fi
  cd - >/dev/null
  version="$(sed -n 's/^Version: //p' "$work/src/$package"/*.dsc | head -1)"
  dir="$(find "$work/src/$package" -mindepth 1 -maxdepth 1 -type d | head -1)"
  case "$version" in
    "$upstream"-*) ;;
    *) echo "$package is $version here, this script expects $upstream" >&2; exit 1 ;;
  esac
  srcdir[$package]="$dir"
  echo "$package $version" >>"$prefix/versions.txt"
done
echo "stb $stb_version (installed headers)" >>"$prefix/versions.txt"

cmake_build() { # source-folder name [cmake options...]
  local src="$1" name="$2"
  shift 2
  cmake -S "$src" -B "$work/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    --toolchain "$here/toolchain.cmake" -DZIB_WINDOWS_LIBS="$prefix" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >&2
  cmake --build "$work/build/$name" -j "$jobs" >&2
  cmake --install "$work/build/$name" >&2
}

cmake_build "${srcdir[libpng1.6]}" libpng -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON

cat >"$work/meson-cross.ini" <<INI
[binaries]
c = '$triple-gcc-posix'
cpp = '$triple-g++-posix'
ar = '$triple-ar'
strip = '$triple-strip'
windres = '$triple-windres'
pkg-config = 'pkg-config'

[properties]
pkg_config_libdir = '$prefix/lib/pkgconfig:/usr/$triple/lib/pkgconfig'

[host_machine]
system = 'windows'
cpu_family = 'x86_64'
cpu = 'x86_64'
endian = 'little'
INI
meson setup "$work/build/pixman" "${srcdir[pixman]}" --cross-file "$work/meson-cross.ini" \
  --prefix "$prefix" --libdir lib --buildtype release --default-library static \
  -Dtests=disabled -Dgtk=disabled -Dlibpng=disabled -Dopenmp=disabled >&2
ninja -C "$work/build/pixman" -j "$jobs" install >&2

# Debian's patches touch configure.ac and the Makefile.am files; the generated files are made
# newer again so that make does not ask for the automake version they were made with.
(
  cd "${srcdir[cairo]}"
  touch aclocal.m4
  sleep 1
  touch configure
  sleep 1
  find . -name Makefile.in -exec touch {} +
  find . -name config.h.in -exec touch {} +
  # No DllMain in a static archive; the same define is passed to its users.
  PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig:/usr/$triple/lib/pkgconfig" PKG_CONFIG_PATH="" \
    CPPFLAGS="-DCAIRO_WIN32_STATIC_BUILD -I$prefix/include" LDFLAGS="-L$prefix/lib" \
    ./configure --host="$triple" --prefix="$prefix" --enable-static --disable-shared \
      --enable-win32 --enable-win32-font --enable-png \
      --disable-xlib --disable-xlib-xrender --disable-xcb --disable-ft --disable-fc \
      --disable-gobject --disable-script --disable-ps --disable-pdf --disable-svg \
      --disable-trace --disable-interpreter --disable-full-testing --disable-gtk-doc \
      CC="$triple-gcc-posix" CXX="$triple-g++-posix" >&2
  make -C src -j "$jobs" install >&2
)

cmake_build "${srcdir[curl]}" curl -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF \
  -DCURL_USE_LIBSSH2=OFF -DUSE_LIBIDN2=OFF -DUSE_NGHTTP2=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF \
  -DCURL_DISABLE_LDAP=ON -DCURL_ZLIB=ON -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF
cmake_build "${srcdir[rtaudio]}" rtaudio -DRTAUDIO_API_DS=ON -DRTAUDIO_API_WASAPI=ON \
  -DRTAUDIO_API_ASIO=OFF -DRTAUDIO_BUILD_TESTING=OFF -DRTAUDIO_BUILD_STATIC_LIBS=ON
cmake_build "${srcdir[rtmidi]}" rtmidi -DRTMIDI_API_WINMM=ON -DRTMIDI_BUILD_TESTING=OFF \
  -DRTMIDI_BUILD_STATIC_LIBS=ON
cmake_build "${srcdir[googletest]}" googletest -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
cmake_build "${srcdir[nlohmann-json3]}" nlohmann-json -DJSON_BuildTests=OFF -DJSON_Install=ON

mkdir -p "$prefix/include/stb" "$prefix/lib/pkgconfig"
cp /usr/include/stb/*.h "$prefix/include/stb/"
cat >"$prefix/lib/pkgconfig/stb.pc" <<PC
prefix=$prefix
includedir=\${prefix}/include

Name: stb
Description: single-file image libraries, headers only
Version: $stb_version
Cflags: -I\${includedir} -I\${includedir}/stb
PC

rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
