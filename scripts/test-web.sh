#!/usr/bin/env bash
# The browser build's tests: builds the site (scripts/build-web.sh) and checks it in Debian's
# headless Chromium through puppeteer-core (scripts/web-test.js): the menu, the chooser and every
# game against the headless desktop build's pictures, emulated touch, progress kept over a reload,
# offline play through the service worker. Prints the figures kept in bench/README.md.
# Needs scripts/install-deps.sh --web, and a native build in build/ (for the reference pictures and
# the assets; built here when missing).
# Environment: FRUITPLAY_WEB_OUT (build-web), FRUITPLAY_WEB_SKIP_BUILD=1 to test the site as it is.
set -euo pipefail

src=$(cd "$(dirname "$0")/.." && pwd)
out=${FRUITPLAY_WEB_OUT:-$src/build-web}
native=${FRUITPLAY_NATIVE_BUILD:-$src/build}
jobs=${JOBS:-6}

if [ ! -x "$native/main/fruitplay" ]; then
  cmake -S "$src" -B "$native" >/dev/null && cmake --build "$native" -j"$jobs" --target fruitplay
fi
# The native build's assets (its own, or the prebuilt ones it was configured with).
assets=$(sed -n 's/^FRUITPLAY_PREBUILT_ASSETS:[A-Z]*=//p' "$native/CMakeCache.txt")
[ -n "$assets" ] || assets=$native/assets
if [ "${FRUITPLAY_WEB_SKIP_BUILD:-0}" != 1 ]; then
  FRUITPLAY_WEB_ASSETS=${FRUITPLAY_WEB_ASSETS:-$assets} "$src/scripts/build-web.sh"
fi

node_dir=${FRUITPLAY_WEB_NODE_DIR:-$out/node}
[ -d "$node_dir/node_modules/puppeteer-core" ] ||
  { echo "test-web: puppeteer-core is missing (scripts/install-deps.sh --web)" >&2; exit 1; }
NODE_PATH="$node_dir/node_modules" node "$src/scripts/web-test.js" "$out/site" "$native/main/fruitplay" "$assets" "$out/shots"
