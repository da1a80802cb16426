#!/usr/bin/env bash
# Installs the Debian 12 packages fruitplay needs to build, generate its assets, run its tests
# (the validators of the desktop entry, the AppStream metadata and the manual page among them, and
# the virtual X display, window manager and mouse tool the window tests drive a real window with,
# and stress-ng, which keeps every core busy for the start-up bench).
# Packages already present are left alone; apt-get runs only when something is missing.
# With --fuzz it also installs clang and its fuzzer runtime, for a build with FRUITPLAY_FUZZ=ON.
# With --deb it also installs the tools that build and check the Debian packages of debian/
# (dpkg-buildpackage, debhelper, lintian, hardening-check); debian/control's Build-Depends are
# in the main list.
# With --web it installs what scripts/build-web.sh and scripts/test-web.sh need: emscripten,
# chromium, nodejs, the font subsetter, a PNG optimiser, and the source packages' entry (a deb-src copy of the
# machine's own apt sources, so the libraries are built from the same archive the machine uses);
# puppeteer-core comes from npm into build-web/node (it drives the system chromium, downloads none).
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
  libx11-dev xvfb xdotool openbox stress-ng
)
web=0
for arg in "$@"; do
  case "$arg" in
    --fuzz) packages+=(clang libclang-rt-14-dev) ;;
    --deb) packages+=(dpkg-dev debhelper lintian devscripts) ;;
    --web)
      web=1
      packages+=(emscripten chromium libharfbuzz-bin optipng ninja-build tcl dpkg-dev python3 gzip)
      # A node that brings its own npm (another vendor's nodejs) conflicts with Debian's npm.
      command -v node >/dev/null 2>&1 || packages+=(nodejs)
      command -v npm >/dev/null 2>&1 || packages+=(npm)
      ;;
    *) echo "install-deps: unknown option $arg (--fuzz, --deb or --web)" >&2; exit 2 ;;
  esac
done

if [ "$(id -u)" -eq 0 ]; then
  sudo_cmd=()
elif command -v sudo >/dev/null 2>&1; then
  sudo_cmd=(sudo)
else
  sudo_cmd=(false)
fi

# The source packages come from the archive the machine already uses: the deb-src entry is a copy
# of its deb822 sources file with the type changed; no host name is written here.
src_list=/etc/apt/sources.list.d/fruitplay-deb-src.sources
need_update=0
if [ "$web" -eq 1 ] && [ ! -f "$src_list" ]; then
  base=/etc/apt/sources.list.d/debian.sources
  if [ -f "$base" ]; then
    sed -e 's/^Types:.*/Types: deb-src/' "$base" | "${sudo_cmd[@]}" tee "$src_list" >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed -e 's/^deb /deb-src /' |
      "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/fruitplay-deb-src.list >/dev/null
  else
    echo "install-deps: no apt sources file to derive the deb-src entry from" >&2
    exit 1
  fi
  need_update=1
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

export DEBIAN_FRONTEND=noninteractive
apt_get=(apt-get -o DPkg::Lock::Timeout=900)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "${sudo_cmd[*]}" = false ]; then
    echo "install-deps: these packages are missing and installing them needs root (run as root or install sudo): ${missing[*]}" >&2
    exit 1
  fi
  "${sudo_cmd[@]}" "${apt_get[@]}" update
  need_update=0
  "${sudo_cmd[@]}" "${apt_get[@]}" install -y --no-install-recommends "${missing[@]}"
fi
if [ "$need_update" -eq 1 ]; then
  "${sudo_cmd[@]}" "${apt_get[@]}" update
fi

if [ "$web" -eq 1 ]; then
  here=$(cd "$(dirname "$0")/.." && pwd)
  node_dir=${FRUITPLAY_WEB_NODE_DIR:-$here/build-web/node}
  if [ ! -d "$node_dir/node_modules/puppeteer-core" ]; then
    mkdir -p "$node_dir"
    (cd "$node_dir" && [ -f package.json ] || echo '{"private":true}' >"$node_dir/package.json")
    (cd "$node_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund puppeteer-core@23)
  fi
fi
