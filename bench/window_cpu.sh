#!/usr/bin/env bash
# Share of one core the program costs in a window, per screen: fruitplay runs on a virtual X
# display (Xvfb) with SDL's software renderer, is taken to each screen by mouse clicks
# (xdotool) and left alone while its CPU time is sampled from /proc. Then, on the same display for
# the same seconds, bench_window_raw — plain SDL drawing the pictures the menu shows, where it
# shows them, at 40 frames a second — and the ratio menu / raw. Last, the menu alone in turns
# with the same program drawing every changed frame whole, the medians of the turns' ratios:
# what drawing and showing only the damaged rectangles saves.
#
#   bench/window_cpu.sh [BUILD_DIR] [SECONDS] [TURNS]      (defaults: build, 10, 3)
#
# Needs the packages xvfb and xdotool (scripts/install-deps.sh).
set -euo pipefail
build=${1:-build}
seconds=${2:-10}
pairs=${3:-3}   # turns of the three menu runs below
program="$build/main/fruitplay"
raw="$build/bench/bench_window_raw"
for p in "$program" "$raw"; do
  [ -x "$p" ] || { echo "window_cpu: no $p (build first)" >&2; exit 2; }
done
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "window_cpu: $tool is missing (scripts/install-deps.sh)" >&2; exit 2; }
done

display=":$((90 + RANDOM % 500))"
data=$(mktemp -d)
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$data"
}
trap cleanup EXIT
export DISPLAY=$display SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
sleep 1

# The settings the clicks below rely on: no first-start dialog, the chooser at the fruit cards.
mkdir -p "$data"
"$program" --headless --control --data "$data" >/dev/null 2>&1 <<'EOF'
set appUseTime_new 1
set itemId_game583 15
EOF
# The menu's pictures and their places, from its tree once its entry has settled (a data
# directory of its own, so this run does not change what the window run shows).
mkdir -p "$data/tree"
"$program" --headless --control --data "$data/tree" 2>/dev/null <<'EOF' | "$raw" --list >"$data/menu.list"
set appUseTime_new 1
wait 6
tree
quit
EOF

"$program" --data "$data" >/dev/null 2>&1 &
app=$!
window=$(xdotool search --sync --name fruitplay | head -1)
# A click at design coordinates (origin bottom-left, 800 × 480).
click() { xdotool mousemove --window "$window" "$1" $((480 - $2)) click 1; sleep "${3:-2}"; }
ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
hz=$(getconf CLK_TCK)
share=""   # the last sample's share of a core, in %
sample() {
  [ -n "${WINDOW_CPU_SHOTS:-}" ] && import -window "$window" "$WINDOW_CPU_SHOTS/$(echo "$1" | tr -c "a-z0-9\n" _).png"
  local before after
  before=$(ticks)
  sleep "$seconds"
  after=$(ticks)
  share=$(awk -v d=$((after - before)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * d / hz / s }')
  awk -v p="$share" -v name="$1" 'BEGIN { printf "  %-34s %5.1f %% of a core\n", name, p }'
}

sleep 4                                    # loading, then the menu
echo "fruitplay in an 800 x 480 window, software renderer, ${seconds} s per screen:"
sample "menu (animated)"
menu=$share
click 400 105                              # start: the game chooser
sample "game chooser (still)"
click 490 200 3                            # the fruit cards, paused
sample "fruit card (paused)"
click 744 422 3                            # back to the chooser
click 690 200 3                            # the memory-card levels, level 15 centred
click 717 190 3                            # level 15, waiting for a tap
sample "memory cards, level 15 (waiting)"
kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true

# The minimal SDL program drawing the menu's pictures, alone on the same display.
"$raw" "$data/menu.list" 2>/dev/null &
app=$!
window=$(xdotool search --sync --name window_raw | head -1)
sleep 2
sample "raw SDL, the menu's pictures"
awk -v m="$menu" -v r="$share" 'BEGIN {
  if (r > 0) printf "  menu / raw SDL:                     %5.2f   (goal <= 1.2)\n", m / r
  else print "  menu / raw SDL: the raw program cost nothing measurable"
}'

# The menu drawing its damage against the same menu drawn whole, in turns: on the same X11
# window surface (FRUITPLAY_BENCH_WHOLE_FRAMES=1), and drawn whole on the OpenGL-backed window
# surface SDL uses by default (SDL_FRAMEBUFFER_ACCELERATION=1), as the program drew before.
menuShare() {   # $1: environment (NAME=VALUE ...) for the program, $2: the line's name
  env $1 "$program" --data "$data" >/dev/null 2>&1 &
  app=$!
  window=$(xdotool search --sync --name fruitplay | head -1)
  sleep 5                                  # loading, then the menu
  sample "$2"
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
}
variants=("FRUITPLAY_BENCH_WHOLE_FRAMES=0" "FRUITPLAY_BENCH_WHOLE_FRAMES=1" "FRUITPLAY_BENCH_WHOLE_FRAMES=1 SDL_FRAMEBUFFER_ACCELERATION=1")
names=("menu, damage drawn" "menu, every frame whole" "menu, whole, SDL's GL surface")
wholeRatios=()
beforeRatios=()
for ((i = 0; i < pairs; i++)); do
  declare -A got=()
  for ((k = 0; k < 3; k++)); do          # each turn starts with another variant
    v=$(((i + k) % 3))
    menuShare "${variants[$v]}" "${names[$v]}"
    got[$v]=$share
  done
  wholeRatios+=("$(awk -v d="${got[0]}" -v w="${got[1]}" 'BEGIN { if (w > 0) printf "%.3f", d / w; else print "nan" }')")
  beforeRatios+=("$(awk -v d="${got[0]}" -v w="${got[2]}" 'BEGIN { if (w > 0) printf "%.3f", d / w; else print "nan" }')")
  unset got
done
median() {   # $1: the line's name, then the ratios
  local name=$1
  shift
  printf '%s\n' "$@" | sort -g | awk -v name="$name" '
    { r[NR] = $1 }
    END { printf "  %-35s %5.3f   (goal <= 0.25; median of %d turns, %s to %s)\n", name, r[int((NR + 1) / 2)], NR, r[1], r[NR] }'
}
median "menu, damage / whole:" "${wholeRatios[@]}"
median "menu, damage / whole on GL surface:" "${beforeRatios[@]}"
