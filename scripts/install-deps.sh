#!/usr/bin/env bash
# Installs the Debian 12 packages fruitplay needs to build, generate its assets, run its tests
# (the validators of the desktop entry, the AppStream metadata and the manual page among them, and
# the virtual X display, window manager and mouse tool the window tests drive a real window with).
# Packages already present are left alone; apt-get runs only when something is missing.
# With --fuzz it also installs clang and its fuzzer runtime, for a build with FRUITPLAY_FUZZ=ON.
# With --deb it also installs the tools that build and check the Debian packages of debian/
# (dpkg-buildpackage, debhelper, lintian, hardening-check); debian/control's Build-Depends are
# in the main list.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev libsqlite3-dev libpugixml-dev zlib1g-dev libcurl4-openssl-dev libgif-dev
  libfontconfig-dev libfreetype-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  default-jdk-headless
  fonts-noto-color-emoji fonts-wqy-microhei fonts-liberation2 fonts-dejavu-core
  espeak-ng lame sox libsox-fmt-mp3 libebur128-dev
  desktop-file-utils appstream man-db groff-base
  libx11-dev xvfb xdotool openbox
)
for arg in "$@"; do
  case "$arg" in
    --fuzz) packages+=(clang libclang-rt-14-dev) ;;
    --deb) packages+=(dpkg-dev debhelper lintian devscripts) ;;
    *) echo "install-deps: unknown option $arg (--fuzz or --deb)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  sudo_cmd=()
elif command -v sudo >/dev/null 2>&1; then
  sudo_cmd=(sudo)
else
  echo "install-deps: these packages are missing and installing them needs root (run as root or install sudo): ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
