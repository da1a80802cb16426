#!/usr/bin/env bash
# Builds the Debian packages twice, from copies of this tree in two different directories, and
# checks them as a distribution would: the two builds are bit for bit the same, lintian reports
# no error and no warning, the program is hardened, the desktop entry and the AppStream metadata
# validate; then both packages are installed with apt, the installed program is started headless
# from /, and both are purged again, leaving nothing behind.
# Needs root (apt) and the packaging tools: ./scripts/install-deps.sh --deb.
# Usage: scripts/check-debian.sh [WORK_DIR]   (default: a fresh temporary directory, removed after)
set -euo pipefail

src="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -ge 1 ]; then
  work="$1"
  keep_work=1
else
  work="$(mktemp -d /tmp/fruitplay-deb.XXXXXX)"
  keep_work=0
fi
jobs="${FRUITPLAY_JOBS:-$(nproc)}"
apt_get=(apt-get -o DPkg::Lock::Timeout=900 -y)

say() { printf '== %s\n' "$*"; }
fail() { printf 'check-debian: %s\n' "$*" >&2; exit 1; }

installed_by_us=0
cleanup() {
  if [ "$installed_by_us" -eq 1 ]; then
    dpkg --purge fruitplay fruitplay-data >/dev/null 2>&1 || true
  fi
  if [ "$keep_work" -eq 0 ]; then rm -rf "$work"; fi
}
trap cleanup EXIT

if dpkg-query -W -f='${Status}' fruitplay 2>/dev/null | grep -q 'install ok installed' ||
   dpkg-query -W -f='${Status}' fruitplay-data 2>/dev/null | grep -q 'install ok installed'; then
  fail "fruitplay is installed on this machine already; this check installs and purges it, so remove it first"
fi
for tool in dpkg-buildpackage dh lintian hardening-check desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || fail "$tool is missing: run ./scripts/install-deps.sh --deb"
done

# The source as git sees it (tracked files and new ones not ignored), without any build tree.
copy_source() {
  mkdir -p "$1"
  (cd "$src" && git ls-files -z --cached --others --exclude-standard |
     tar --null --files-from=- --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$1"
}

# Two builds side by side, each with half of the cores, in directories of different names and
# depths (the build path must not reach the packages).
one="$work/one/fruitplay"
two="$work/second-build/elsewhere/fruitplay"
# dpkg-buildpackage writes the packages beside the source folder.
out_one="$(dirname "$one")"
out_two="$(dirname "$two")"
say "building the packages in $one and $two"
start=$(date +%s)
copy_source "$one"
copy_source "$two"
half=$(( jobs > 1 ? jobs / 2 : 1 ))
pids=()
for dir in "$one" "$two"; do
  (cd "$dir" && DEB_BUILD_OPTIONS="parallel=$half" dpkg-buildpackage -us -uc -b >"$dir.log" 2>&1) &
  pids+=($!)
done
status=0
for i in 0 1; do
  if ! wait "${pids[$i]}"; then status=1; fi
done
if [ "$status" -ne 0 ]; then
  for dir in "$one" "$two"; do tail -n 40 "$dir.log" >&2; done
  fail "dpkg-buildpackage failed (logs: $one.log, $two.log)"
fi
say "both builds took $(( $(date +%s) - start )) s"

debs_one=$(cd "$out_one" && ls ./*.deb)
[ -n "$debs_one" ] || fail "no package was made"
say "comparing $(echo "$debs_one" | wc -l) packages of the two builds"
different=0
for deb in $debs_one; do
  if ! cmp -s "$out_one/$deb" "$out_two/$deb"; then
    different=1
    echo "$deb differs between the builds:" >&2
    rm -rf "$work/diff" && mkdir -p "$work/diff/a" "$work/diff/b"
    dpkg-deb -R "$out_one/$deb" "$work/diff/a" && dpkg-deb -R "$out_two/$deb" "$work/diff/b"
    diff -rq "$work/diff/a" "$work/diff/b" >&2 || true
  fi
done
[ "$different" -eq 0 ] || fail "the two builds are not bit for bit the same"

changes=$(ls "$out_one"/fruitplay_*.changes)
say "lintian $changes"
lintian --fail-on error,warning --info --display-info --pedantic "$changes"

say "checking the installed files of the packages"
extracted="$work/extracted"
rm -rf "$extracted"
for deb in "$out_one"/fruitplay_*.deb "$out_one"/fruitplay-data_*.deb; do dpkg-deb -x "$deb" "$extracted"; done
# Control-flow protection is compiled in (debian/rules), but Debian 12's C start files carry no
# CET marking, so the linker marks no program built there (/usr/bin/ls neither): that one check
# cannot pass on this release and is left out.
hardening-check --nocfprotection "$extracted/usr/bin/fruitplay"
desktop-file-validate "$extracted"/usr/share/applications/*.desktop
appstreamcli validate --no-net --pedantic "$extracted"/usr/share/metainfo/*.metainfo.xml
if grep -rqa -- "$one" "$extracted"; then fail "the build path $one is in the packages"; fi
if find "$extracted" -iname '*.tt[fc]' -o -iname '*.otf' | grep -q .; then fail "a font file is in the packages"; fi

say "installing both packages with apt"
installed_by_us=1
DEBIAN_FRONTEND=noninteractive "${apt_get[@]}" install "$out_one"/fruitplay_*.deb "$out_one"/fruitplay-data_*.deb
home="$work/home"
mkdir -p "$home"
reply=$(cd / && printf 'wait 5\nscene\nquit\n' |
        env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME HOME="$home" fruitplay --headless --control 2>"$work/run.err") ||
  { cat "$work/run.err" >&2; fail "the installed program did not run"; }
echo "$reply" | grep -q '"scene":"MenuSence"' || { echo "$reply"; cat "$work/run.err"; fail "the installed program did not reach the menu"; } >&2
grep -q 'assets /usr/share/fruitplay-data' "$work/run.err" || { cat "$work/run.err"; fail "the installed program did not take the installed assets"; } >&2
[ -f "$home/.local/share/fruitplay/settings.txt" ] || fail "the installed program wrote no settings into the user's data directory"

say "removing and purging both packages"
DEBIAN_FRONTEND=noninteractive "${apt_get[@]}" remove fruitplay fruitplay-data
# What a removal leaves is purged by dpkg (apt knows no package it cannot download).
dpkg --purge fruitplay fruitplay-data
installed_by_us=0
for p in fruitplay fruitplay-data; do
  if dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null | grep -q '^[a-z][^n]'; then fail "$p is still known to dpkg after the purge"; fi
done
for path in /usr/bin/fruitplay /usr/share/fruitplay-data /usr/share/metainfo/com.quorvel.pemberfold.metainfo.xml \
            /usr/share/applications/com.quorvel.pemberfold.desktop /usr/share/doc/fruitplay /usr/share/doc/fruitplay-data; do
  [ ! -e "$path" ] || fail "$path is left after the purge"
done
say "all package checks passed"
