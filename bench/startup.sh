#!/usr/bin/env bash
# Start-up to the first frame: from exec to the first frame shown in an 800 × 480 Xvfb window,
# fruitplay (FRUITPLAY_BENCH_FIRST_FRAME=exit: it ends as soon as its first frame is presented)
# against bench_startup_raw, a minimal SDL program that opens a window, decodes one picture,
# presents it and ends. The two take turns (program first, then raw first, ...) so drift of the
# machine falls on both; printed are each one's median and the median of the turns' ratios.
# With --load, the same again while `stress-ng --cpu $(nproc)` keeps every core busy.
#
#   bench/startup.sh [--load] [BUILD_DIR] [RUNS]      (defaults: build, 9)
#
# Needs the packages xvfb and, for --load, stress-ng (scripts/install-deps.sh).
set -euo pipefail
load=0
if [ "${1:-}" = "--load" ]; then
  load=1
  shift
fi
build=${1:-build}
runs=${2:-9}
program="$build/main/fruitplay"
raw="$build/bench/bench_startup_raw"
for p in "$program" "$raw"; do
  [ -x "$p" ] || { echo "startup: no $p (build first)" >&2; exit 2; }
done
command -v Xvfb >/dev/null || { echo "startup: Xvfb is missing (scripts/install-deps.sh)" >&2; exit 2; }
if ((load)); then
  command -v stress-ng >/dev/null || { echo "startup: stress-ng is missing (scripts/install-deps.sh)" >&2; exit 2; }
fi

display=":$((90 + RANDOM % 500))"
data=$(mktemp -d)
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
stress=""
cleanup() {
  [ -n "$stress" ] && kill "$stress" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$data"
}
trap cleanup EXIT
export DISPLAY=$display SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
sleep 1
# No first-start dialog; a data directory that has been used before, as on a second start.
"$program" --headless --control --data "$data" >/dev/null 2>&1 <<'END'
set appUseTime_new 1
END

# Milliseconds from exec to the end of the command (both end right after their first frame).
elapsed() {
  local t0 t1
  t0=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  t1=$(date +%s%N)
  echo $(((t1 - t0) / 1000))
}
appRun() { FRUITPLAY_BENCH_FIRST_FRAME=exit elapsed "$program" --data "$data"; }
rawRun() { elapsed "$raw"; }

measure() {   # $1: the heading
  local a r i
  local apps=() raws=() ratios=()
  appRun >/dev/null; rawRun >/dev/null   # warm the file cache
  for ((i = 0; i < runs; i++)); do
    if ((i % 2 == 0)); then a=$(appRun); r=$(rawRun); else r=$(rawRun); a=$(appRun); fi
    apps+=("$a"); raws+=("$r")
    ratios+=("$(awk -v a="$a" -v r="$r" 'BEGIN { printf "%.3f", a / r }')")
  done
  local load1
  load1=$(cut -d' ' -f1 /proc/loadavg)
  med() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
  range() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { printf "%s to %s", v[1], v[NR] }'; }
  echo "$1 (load average $load1 at the end):"
  awk -v v="$(med "${apps[@]}")" 'BEGIN { printf "  fruitplay, exec to first frame:   %7.1f ms (median of '"$runs"')\n", v / 1000 }'
  awk -v v="$(med "${raws[@]}")" 'BEGIN { printf "  minimal SDL program, one picture: %7.1f ms (median of '"$runs"')\n", v / 1000 }'
  echo "  fruitplay / minimal SDL:          $(med "${ratios[@]}")   (goal <= 1.3; median of $runs turns, $(range "${ratios[@]}"))"
}

echo "Start-up in an 800 x 480 Xvfb window, software renderer, $(nproc) cores:"
if ((load)); then
  stress-ng --cpu "$(nproc)" --quiet &
  stress=$!
  sleep 2
  measure "under stress-ng --cpu $(nproc)"
else
  measure "as the machine is"
fi
