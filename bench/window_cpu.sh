#!/usr/bin/env bash
# Share of one core the program costs in a window, per screen: fruitplay runs on a virtual X
# display (Xvfb) with SDL's software renderer, is taken to each screen by mouse clicks
# (xdotool) and left alone while its CPU time is sampled from /proc.
#
#   bench/window_cpu.sh [BUILD_DIR] [SECONDS]      (defaults: build, 10)
#
# Needs the packages xvfb and xdotool (scripts/install-deps.sh).
set -euo pipefail
build=${1:-build}
seconds=${2:-10}
program="$build/main/fruitplay"
[ -x "$program" ] || { echo "window_cpu: no $program (build first)" >&2; exit 2; }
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

"$program" --data "$data" >/dev/null 2>&1 &
app=$!
window=$(xdotool search --sync --name fruitplay | head -1)
# A click at design coordinates (origin bottom-left, 800 × 480).
click() { xdotool mousemove --window "$window" "$1" $((480 - $2)) click 1; sleep "${3:-2}"; }
ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
hz=$(getconf CLK_TCK)
sample() {
  [ -n "${WINDOW_CPU_SHOTS:-}" ] && import -window "$window" "$WINDOW_CPU_SHOTS/$(echo "$1" | tr -c "a-z0-9\n" _).png"
  local before after
  before=$(ticks)
  sleep "$seconds"
  after=$(ticks)
  awk -v d=$((after - before)) -v hz="$hz" -v s="$seconds" -v name="$1" \
      'BEGIN { printf "  %-34s %5.1f %% of a core\n", name, 100 * d / hz / s }'
}

sleep 4                                    # loading, then the menu
echo "fruitplay in an 800 x 480 window, software renderer, ${seconds} s per screen:"
sample "menu (animated)"
click 400 105                              # start: the game chooser
sample "game chooser (still)"
click 490 200 3                            # the fruit cards, paused
sample "fruit card (paused)"
click 744 422 3                            # back to the chooser
click 690 200 3                            # the memory-card levels, level 15 centred
click 717 190 3                            # level 15, waiting for a tap
sample "memory cards, level 15 (waiting)"
