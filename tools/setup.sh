#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and run Tuckrack:
# the i686 and x86_64 mingw-w64 cross compilers (both thread variants: posix
# for the tests, win32 for the DLL) and their zlib, Wine (with its 32-bit
# half), a virtual display, CMake, Ninja and ImageMagick; for desktops of several monitors, an X server with the dummy
# video driver and the 32-bit X libraries through which Wine reads and changes
# their layout; clang with its sanitizer and fuzzer runtimes for the fuzz
# targets. Quiet and quick when all is there.
set -euo pipefail

packages=(g++-mingw-w64-i686 g++-mingw-w64-x86-64 libz-mingw-w64-dev wine wine32 wine64 xvfb xauth cmake
  ninja-build imagemagick googletest xserver-xorg-core xserver-xorg-video-dummy x11-utils libxrandr2:i386 libxrender1:i386 libxinerama1:i386
  clang libclang-rt-14-dev)

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  # wine32 is an i386 package; dpkg-query needs the architecture to find it.
  q="$p"; [ "$p" = wine32 ] && q="wine32:i386"
  status=$(dpkg-query -W -f='${Status}' "$q" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo[@]}" dpkg --add-architecture i386
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq >/dev/null
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]/wine32/wine32:i386}" >/dev/null
fi

# The project's own Wine prefix, in the build folder; never ~/.wine.
bash "$(dirname "${BASH_SOURCE[0]}")/../cmake/wine-prefix.sh" "$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/wineprefix"
