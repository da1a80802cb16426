#!/usr/bin/env bash
# Builds fruitplay for web browsers (WebAssembly) with Debian's emscripten and writes the site to
# build-web/site/: index.html, fruitplay.js/.wasm, the packed assets, the web app manifest with its
# icons and the service worker that keeps everything for offline play. Serve it with
#   python3 -m http.server -d build-web/site 8080
#
# The libraries come from Debian's source packages (apt-get source) and are built once as static
# WebAssembly libraries into a prefix keyed by their versions (build-web/deps/<key>, or
# $FRUITPLAY_WEB_DEPS/<key>); emscripten's own ports are never used (they download from elsewhere).
# The assets are the ones a native build generates (build/assets, or $FRUITPLAY_WEB_ASSETS); when
# absent, a native build generates them first.
#
# Needs: scripts/install-deps.sh and scripts/install-deps.sh --web.
# Environment: FRUITPLAY_WEB_OUT (build-web), FRUITPLAY_WEB_DEPS, FRUITPLAY_WEB_ASSETS, JOBS (6).
set -euo pipefail

src=$(cd "$(dirname "$0")/.." && pwd)
out=${FRUITPLAY_WEB_OUT:-$src/build-web}
deps_root=${FRUITPLAY_WEB_DEPS:-$out/deps}
jobs=${JOBS:-6}

# Debian's emcc runs whatever python3 comes first on PATH, and its optimising link needs Debian's
# node modules (acorn) also when another vendor's node is installed.
export EMSDK_PYTHON=/usr/bin/python3
export NODE_PATH=/usr/share/nodejs
command -v emcc >/dev/null || { echo "build-web: emcc is missing (scripts/install-deps.sh --web)" >&2; exit 1; }

# The source packages, pinned: the prefix is keyed by these, so a change rebuilds the libraries.
# zlib and libpng stay at the main archive's versions (the security updates' files are not always
# on the mirrors).
sources=(
  zlib=1:1.2.13.dfsg-1
  libpng1.6=1.6.39-2+deb12u5
  freetype=2.12.1+dfsg-5+deb12u4
  harfbuzz=6.0.0+dfsg-3
  libsdl2=2.26.5+dfsg-1
  libsdl2-image=2.6.3+dfsg-1
  libsdl2-mixer=2.6.2+dfsg-2
  libsdl2-ttf=2.20.1+dfsg-2
  sqlite3=3.40.1-2+deb12u2
  box2d=2.4.1-3
  giflib=5.2.1-2.5+deb12u1
  pugixml=1.13-0.2
)
recipe=3   # raise when the way the libraries are built changes
key=$( { printf '%s\n' "${sources[@]}"; echo "recipe $recipe"; emcc --version | sed -n 1p; } | sha256sum | cut -c1-16)
deps=$deps_root/$key
P=$deps/prefix

cm() {   # configure, build and install one CMake project into the prefix
  local dir=$1; shift
  emcmake cmake -S "$dir" -B "$dir/_web" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$P" -DCMAKE_PREFIX_PATH="$P" -DCMAKE_FIND_ROOT_PATH="$P" \
    -DCMAKE_POLICY_DEFAULT_CMP0074=NEW "$@" >"$dir/_web.log" 2>&1 || { tail -40 "$dir/_web.log"; return 1; }
  cmake --build "$dir/_web" -j"$jobs" >>"$dir/_web.log" 2>&1 && cmake --install "$dir/_web" >>"$dir/_web.log" 2>&1 ||
    { tail -40 "$dir/_web.log"; return 1; }
}

srcdir() { find "$deps/src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -1; }

# One function per library, run from build_deps.
dep_zlib() {
  local d
  d=$(srcdir zlib)
  (cd "$d" && emconfigure ./configure --static --prefix="$P" >_web.log 2>&1 && emmake make -j"$jobs" libz.a >>_web.log 2>&1 &&
     emmake make install >>_web.log 2>&1) || { tail -30 "$d/_web.log"; exit 1; }
}
dep_png() {
  local d
  d=$(srcdir libpng1.6)
  cm "$d" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=OFF
}
dep_freetype() {
  local d
  d=$(srcdir freetype)
  cm "$d" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_BZIP2=ON -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON
}
dep_harfbuzz() {
  local d
  d=$(srcdir harfbuzz)
  cm "$d" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF -DHB_BUILD_SUBSET=OFF \
     -DHB_BUILD_UTILS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Threads=ON -DCMAKE_CXX_FLAGS=-DHB_NO_MT -DCMAKE_C_FLAGS=-DHB_NO_MT
}
dep_sdl() {
  local d
  d=$(srcdir libsdl2)
  cm "$d" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
}
dep_image() {
  local d
  d=$(srcdir libsdl2-image)
  cm "$d" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF \
     -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JXL=OFF \
     -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
     -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF \
     -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
}
dep_mixer() {
  local d
  d=$(srcdir libsdl2-mixer)
  cm "$d" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
     -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_WAVE=ON \
     -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
     -DSDL2MIXER_VORBIS=OFF
}
dep_ttf() {
  local d
  d=$(srcdir libsdl2-ttf)
  cm "$d" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON
}
dep_box2d() {
  local d
  d=$(srcdir box2d)
  cm "$d" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
}
dep_pugixml() {
  local d
  d=$(srcdir pugixml)
  cm "$d" -DPUGIXML_BUILD_TESTS=OFF
}
dep_sqlite() {
  local d
  # sqlite: the amalgamation is made by the host's tools, then compiled once without threads.
  d=$(srcdir sqlite3)
  (mkdir -p "$d/_host" && cd "$d/_host" && ../configure --disable-tcl >_web.log 2>&1 && make sqlite3.c >>_web.log 2>&1 &&
     emcc -O2 -c sqlite3.c -o sqlite3.o -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION=1 >>_web.log 2>&1 &&
     emar rcs "$P/lib/libsqlite3.a" sqlite3.o && cp sqlite3.h "$d/sqlite3ext.h" "$P/include/" 2>/dev/null ||
     cp sqlite3.h "$P/include/") || { tail -30 "$d/_host/_web.log"; exit 1; }
}
dep_gif() {
  local d
  d=$(srcdir giflib)
  (cd "$d" && emmake make -j"$jobs" libgif.a CC=emcc AR=emar CFLAGS="-O2 -Wall" >_web.log 2>&1 &&
     cp libgif.a "$P/lib/" && cp gif_lib.h "$P/include/") || { tail -30 "$d/_web.log"; exit 1; }
}

build_deps() {
  echo "build-web: building the libraries into $deps"
  rm -rf "$deps"
  mkdir -p "$deps/src" "$P/lib/pkgconfig" "$P/include"
  (cd "$deps/src" && apt-get source --only-source "${sources[@]}" >"$deps/src/fetch.log" 2>&1) ||
    { tail -20 "$deps/src/fetch.log"; echo "build-web: apt-get source failed (scripts/install-deps.sh --web adds the deb-src entry)" >&2; exit 1; }
  export PKG_CONFIG_LIBDIR="$P/lib/pkgconfig:$P/share/pkgconfig"
  # Three independent chains at once; the SDL satellites once their inputs are there.
  local fonts sdl rest image mixer ttf
  ( dep_zlib && dep_png && dep_freetype && dep_harfbuzz ) & fonts=$!
  ( dep_sdl ) & sdl=$!
  ( dep_box2d && dep_pugixml && dep_sqlite && dep_gif ) & rest=$!
  wait "$fonts" && wait "$sdl" || exit 1
  ( dep_image ) & image=$!
  ( dep_mixer ) & mixer=$!
  ( dep_ttf ) & ttf=$!
  wait "$image" && wait "$mixer" && wait "$ttf" && wait "$rest" || exit 1

  touch "$deps/done"
  echo "build-web: libraries ready"
}

[ -f "$deps/done" ] || build_deps
[ "${1:-}" = --deps-only ] && exit 0

# The assets: a native build's, with the fonts cut down to the characters the program shows.
assets_src=${FRUITPLAY_WEB_ASSETS:-}
if [ -z "$assets_src" ] && [ -f "$src/build/CMakeCache.txt" ]; then
  assets_src=$(sed -n 's/^FRUITPLAY_PREBUILT_ASSETS:[A-Z]*=//p' "$src/build/CMakeCache.txt")
fi
assets_src=${assets_src:-$src/build/assets}
if [ ! -d "$assets_src" ]; then
  echo "build-web: generating the assets with a native build in $src/build"
  cmake -S "$src" -B "$src/build" >/dev/null && cmake --build "$src/build" -j"$jobs" --target assets
fi
assets=$out/assets
rm -rf "$assets"
mkdir -p "$assets"
cp -a "$assets_src"/. "$assets"/
rm -rf "$assets/samples"
# Every character of the assets' texts and of the program's own strings, plus printable ASCII.
python3 - "$assets" "$src" >"$out/font-text.txt" <<'PY'
import os, sys
assets, src = sys.argv[1], sys.argv[2]
chars = set(chr(c) for c in range(0x20, 0x7F))
def take(path):
    try:
        with open(path, encoding="utf-8", errors="ignore") as f:
            chars.update(c for c in f.read() if ord(c) >= 0x20)
    except OSError:
        pass
for root, _, files in os.walk(assets):
    for name in files:
        if name.rsplit(".", 1)[-1] in ("plist", "tmx", "txt", "xml", "json", "strings", "csv", "tsx"):
            take(os.path.join(root, name))
for area in ("app", "shell", "games", "common", "util", "data", "engine", "content"):
    for root, _, files in os.walk(os.path.join(src, area)):
        for name in files:
            if name.rsplit(".", 1)[-1] in ("cpp", "h", "plist", "txt", "xml", "json", "tmx", "py", "csv"):
                take(os.path.join(root, name))
sys.stdout.write("".join(sorted(chars)))
PY
# The page has no system fonts to look up: every "system: FAMILY" of the font map becomes the file
# fontconfig finds for it here, cut down to those characters (one face, so its index is 0).
mkdir -p "$assets/fonts"
map=$assets/fonts/fonts.map
[ -f "$map" ] || map=$assets/fonts/fonts.txt
while IFS= read -r family; do
  found=$(fc-match -f '%{file}\n%{index}' "$family")
  file=$(printf '%s\n' "$found" | sed -n 1p)
  index=$(printf '%s\n' "$found" | sed -n 2p)
  name=$(printf '%s' "$family" | tr -c 'A-Za-z0-9' '-').ttf
  hb-subset --face-index="${index:-0}" --text-file="$out/font-text.txt" --output-file="$assets/fonts/$name" "$file"
  sed -i "s|system: $family\$|$name|" "$map"
done < <(sed -n 's/.*= *system: *//p' "$map" | sort -u)
for font in "$assets"/fonts/*.tt[fc] "$assets"/fonts/*.otf; do
  [ -f "$font" ] || continue
  grep -q "= *$(basename "$font")\$" "$map" 2>/dev/null && continue   # made just above
  hb-subset --face-index=0 --text-file="$out/font-text.txt" --output-file="$font.subset" "$font"
  mv "$font.subset" "$font"
done

# The sounds at 48 kbit/s mono (the desktop's are up to 112): voices and tunes sound the same on a
# tablet's speaker, and the first visit downloads a quarter less of them (a file that would
# grow stays as it is).
find "$assets" -name '*.mp3' -print0 |
  xargs -0 -P"$jobs" -I{} sh -c 'lame --quiet --mp3input -b 48 -m m "$1" "$1.web" &&
    if [ "$(stat -c %s "$1.web")" -lt "$(stat -c %s "$1")" ]; then mv "$1.web" "$1"; else rm "$1.web"; fi' _ {}

# The pictures compressed harder, without changing a pixel.
find "$assets" -name '*.png' -print0 | xargs -0 -n 20 -P"$jobs" optipng -quiet -o2 -strip all

# The program.
export PKG_CONFIG_LIBDIR="$P/lib/pkgconfig:$P/share/pkgconfig"
emcmake cmake -S "$src" -B "$out/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFRUITPLAY_WEB=ON \
  -DFRUITPLAY_PREBUILT_ASSETS="$assets" -DFRUITPLAY_WEB_ASSETS="$assets" \
  -DCMAKE_PREFIX_PATH="$P" -DCMAKE_FIND_ROOT_PATH="$P" >"$out/configure.log" 2>&1 ||
  { tail -40 "$out/configure.log"; exit 1; }
# The link packs the assets, which CMake does not track: it links again each time.
rm -f "$out/build/main/fruitplay.js" "$out/build/main/fruitplay.wasm" "$out/build/main/fruitplay.data"
cmake --build "$out/build" -j"$jobs" --target fruitplay

# The site.
site=$out/site
rm -rf "$site"
mkdir -p "$site/icons"
cp "$out/build/main/fruitplay.js" "$out/build/main/fruitplay.wasm" "$out/build/main/fruitplay.data" "$site/"
cp "$src/web/index.html" "$src/web/manifest.webmanifest" "$site/"
for size in 48 128 256 512; do
  [ -f "$assets/icons/$size.png" ] && cp "$assets/icons/$size.png" "$site/icons/$size.png"
done
# The service worker caches this exact set of files; its version changes with their content, so
# a new build replaces the old cache.
version=$(cd "$site" && find . -type f | sort | xargs sha256sum | sha256sum | cut -c1-16)
files=$(cd "$site" && find . -type f | sort | sed 's|^\./||' | awk '{printf "%s\"%s\"", (NR>1?", ":""), $0}')
sed -e "s|@VERSION@|$version|" -e "s|@FILES@|\"./\", $files|" "$src/web/sw.js" >"$site/sw.js"
echo "build-web: the site is in $site (python3 -m http.server -d $site 8080)"
