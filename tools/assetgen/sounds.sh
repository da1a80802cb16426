#!/usr/bin/env bash
# Speaks the voices, synthesises the effects and the looping music, levels them by loudness and
# encodes them to mp3.
#   sounds.sh VOICE_LIST ASSETS_DIR CACHE_DIR LEVELS LOUDNESS_TOOL
# VOICE_LIST has one line per voice: file TAB language (zh|en) TAB text (numbered pinyin or
# English). LEVELS is content/loudness.txt (the loudness of voices, effects and music);
# LOUDNESS_TOOL is fp_loudness, which measures a WAV file. Voices are cached in CACHE_DIR by a
# hash of what is spoken and how loud, so a rebuild speaks only what changed. Everything is
# deterministic (sox -R) and runs in parallel.
set -euo pipefail

if [ "${1:-}" = "--job" ]; then
  job=1
  shift
else
  job=0
fi

# ---------------------------------------------------------------------------------------------
# One job: "voice FILE LANG TEXT", "effect NAME" or "music NAME".

RATE=44100
SOX=(sox -R -V1)

tmpdir() { mktemp -d "${TMPDIR:-/tmp}/fp_sounds.XXXXXX"; }

# The part file is this job's own: jobs making the same voice at once each write a whole file.
encode() { # WAV MP3 KBPS
  lame --quiet --noreplaygain -b "$3" "$1" "$2.$$.part" && mv "$2.$$.part" "$2"
}

# Peaks stay below this (dBTP) before encoding, so that no decoded mp3 clips.
CEILING=-1.5

calc() { awk "BEGIN { printf \"%.2f\", $1 }"; }
holds() { awk "BEGIN { exit !($1) }"; }

# The loudness target (LUFS) of a class of sounds: voice, effect or music.
target() {
  awk -F'|' -v c="$1" '!/^#/ { gsub(/ /, "", $1); gsub(/ /, "", $2); if ($1 == c) { print $2; found = 1 } }
    END { if (!found) exit 1 }' "$LEVELS" || { echo "sounds.sh: no loudness for $1 in $LEVELS" >&2; return 1; }
}

# Brings IN to TARGET LUFS by a plain gain. A sound whose peaks would then pass the ceiling has
# them limited first (a fast soft-knee limiter a little under the ceiling), and is measured again.
level() { # IN.wav OUT.wav TARGET
  local in=$1 out=$2 target=$3 cur=$1 lufs peak g i
  for i in 1 2 3; do
    read -r lufs peak < <("$LOUDNESS" "$cur")
    g=$(calc "$target - ($lufs)")
    if holds "$peak + $g <= $CEILING" || [ $i -eq 3 ]; then
      "${SOX[@]}" "$cur" "$out" gain "$g"
      return
    fi
    local limit
    limit=$(calc "$CEILING - 1")
    "${SOX[@]}" "$cur" "$out.$i.wav" gain "$g" compand 0,0.08 "6:-90,-90,$limit,$limit,0,$limit" 0 -90 0.002
    cur=$out.$i.wav
  done
}

# Levels WAV to TARGET and encodes it. Encoding moves the loudness a little, so the mp3 is
# decoded, measured and, when it is off by more than 0.2 LU, made again with the difference.
# MP3 appears once, finished: a voice that several jobs want is never seen half made.
encode_level() { # WAV MP3 KBPS TARGET
  local wav=$1 mp3=$2 kbps=$3 target=$4 t lufs peak g
  t=$(tmpdir)
  level "$wav" "$t/l.wav" "$target"
  encode "$t/l.wav" "$t/out.mp3" "$kbps"
  lame --quiet --decode "$t/out.mp3" "$t/d.wav"
  read -r lufs peak < <("$LOUDNESS" "$t/d.wav")
  g=$(calc "$target - ($lufs)")
  if holds "$g > 0.2 || $g < -0.2"; then
    "${SOX[@]}" "$t/l.wav" "$t/c.wav" gain "$g"
    encode "$t/c.wav" "$t/out.mp3" "$kbps"
  fi
  cp "$t/out.mp3" "$mp3.$$.part" && mv "$mp3.$$.part" "$mp3"
  rm -rf "$t"
}

voice() { # FILE LANG TEXT
  local file=$1 lang=$2 text=$3 key cached t
  case "$lang" in
    zh) set -- -v cmn-latn-pinyin+f3 -s 140 -p 58 ;;
    en) set -- -v en-us+f3 -s 145 -p 55 ;;
    *) echo "sounds.sh: $file: unknown language $lang" >&2; return 1 ;;
  esac
  local level
  level=$(target voice)
  key=$(printf 'v3\t%s\t%s\t%s' "$lang" "$text" "$level" | sha1sum | cut -c1-20)
  cached="$CACHE/$key.mp3"
  if [ ! -s "$cached" ]; then
    t=$(tmpdir)
    # espeak-ng starts a PulseAudio client even when it only writes a file; where that client
    # first sets itself up (a fresh HOME, as in a package build) the voice comes out different
    # every time. With no server to reach it never sets up, and the voice is the same each run.
    PULSE_SERVER=none espeak-ng "$@" -w "$t/raw.wav" -- "$text"
    # A short lead-in and a little room after; mono 22.05 kHz like the synthesiser.
    "${SOX[@]}" "$t/raw.wav" "$t/v.wav" pad 0.05 0.1
    encode_level "$t/v.wav" "$cached" 64 "$level"
    rm -rf "$t"
  fi
  cp "$cached" "$OUT/$file"
}

# Notes: C4 … B6 with sharps (#) and flats (b) → Hz.
freq() {
  local n=$1 name oct semis
  name=${n%[0-9]}
  oct=${n: -1}
  case "$name" in
    C) semis=0 ;; C#|Db) semis=1 ;; D) semis=2 ;; D#|Eb) semis=3 ;; E) semis=4 ;; F) semis=5 ;;
    F#|Gb) semis=6 ;; G) semis=7 ;; G#|Ab) semis=8 ;; A) semis=9 ;; A#|Bb) semis=10 ;; B) semis=11 ;;
    *) echo "sounds.sh: bad note $n" >&2; return 1 ;;
  esac
  awk -v s=$(( (oct - 4) * 12 + semis - 9 )) 'BEGIN { printf "%.3f", 440 * 2 ^ (s / 12) }'
}

# A line of notes as one sox run: TOKENS are NOTE:BEATS or -:BEATS (rest).
line() { # OUT.wav BPM WAVE DECAY GAIN TOKENS...
  local out=$1 bpm=$2 wave=$3 decay=$4 gain=$5 args=() tok note beats d f
  shift 5
  for tok in "$@"; do
    note=${tok%%:*}
    beats=${tok##*:}
    d=$(awk -v b="$beats" -v bpm="$bpm" 'BEGIN { printf "%.4f", b * 60 / bpm }')
    [ ${#args[@]} -gt 0 ] && args+=(:)
    if [ "$note" = "-" ]; then
      args+=(synth "$d" sine 0 gain -120)
    else
      f=$(freq "$note")
      # Each note holds, then dies away (a quarter-sine fade over DECAY of its length) inside its
      # own beat, so lines join without clicks and the tune sounds on from note to note.
      local r
      r=$(awk -v d="$d" -v k="$decay" 'BEGIN { printf "%.4f", d * k }')
      args+=(synth "$d" "$wave" "$f" fade q 0.006 "$d" "$r" gain "$gain")
    fi
  done
  "${SOX[@]}" -n -r $RATE -c 1 "$out" "${args[@]}"
}

# Mixes the lines of a tune, plays it three times through a little room and keeps one tune's
# length from the second pass on. The cut lies a quarter beat into the first notes, where every
# line sounds at full level (a note dies away towards its end), on the sample nearest silence
# there: so the end of the loop runs on into its start at the same level, and, the slice being
# one period of the repeated tune, the seam has neither a gap, a dip nor a click.
tune() { # NAME BPM then "melody|WAVE|DECAY|GAIN|TOKENS" "bass|…" …
  local name=$1 bpm=$2 t i=0 spec inputs=()
  shift 2
  t=$(tmpdir)
  for spec in "$@"; do
    IFS='|' read -r _ wave decay gain tokens <<<"$spec"
    # shellcheck disable=SC2086
    line "$t/l$i.wav" "$bpm" "$wave" "$decay" "$gain" $tokens
    inputs+=("$t/l$i.wav")
    i=$((i + 1))
  done
  "${SOX[@]}" -m "${inputs[@]}" "$t/mix.wav"
  local len
  len=$(soxi -s "$t/mix.wav")
  "${SOX[@]}" "$t/mix.wav" "$t/mix.wav" "$t/mix.wav" "$t/thrice.wav"
  "${SOX[@]}" "$t/thrice.wav" "$t/room.wav" reverb 45 50 60 100 0 0 remix -
  # Around a quarter beat after the second pass begins, within 2 ms: the quietest sample.
  local aim window cut
  aim=$(awk -v n="$len" -v r=$RATE -v bpm="$bpm" 'BEGIN { printf "%d", n + r * 15 / bpm - r / 500 }')
  window=$((RATE / 250))
  cut=$("${SOX[@]}" "$t/room.wav" -t dat - trim "${aim}s" "${window}s" |
    awk -v aim="$aim" '!/^;/ { v = $2 < 0 ? -$2 : $2; if (best == "" || v < best) { best = v; at = k } k++ }
      END { print aim + at }')
  "${SOX[@]}" "$t/room.wav" "$t/loop.wav" trim "${cut}s" "${len}s"
  encode_level "$t/loop.wav" "$OUT/$name.mp3" 112 "$(target music)"
  rm -rf "$t"
}

effect_file() { # NAME SOX-EFFECT-ARGS... (a mono sound from nothing)
  local name=$1 t
  shift
  t=$(tmpdir)
  "${SOX[@]}" -n -r $RATE -c 1 "$t/e.wav" "$@"
  "${SOX[@]}" "$t/e.wav" "$t/n.wav" pad 0 0.05
  encode_level "$t/n.wav" "$OUT/$name.mp3" 96 "$(target effect)"
  rm -rf "$t"
}

arpeggio() { # NAME WAVE STEP_SECONDS NOTES...
  local name=$1 wave=$2 step=$3 args=() n f
  shift 3
  local last=$#
  local k=0
  for n in "$@"; do
    k=$((k + 1))
    f=$(freq "$n")
    [ ${#args[@]} -gt 0 ] && args+=(:)
    if [ $k -eq $last ]; then
      args+=(synth 0.6 "$wave" "$f" fade l 0.005 0.6 0.5)
    else
      args+=(synth "$step" "$wave" "$f" fade l 0.005 "$step" "$(awk -v s="$step" 'BEGIN { print s * 0.6 }')")
    fi
  done
  effect_file "$name" "${args[@]}"
}

fanfare() { # NAME BPM WAVE TOKENS... (a short tune with a chord at the end)
  local name=$1 bpm=$2 wave=$3 t
  shift 3
  t=$(tmpdir)
  line "$t/m.wav" "$bpm" "$wave" 0.85 -3 "$@"
  "${SOX[@]}" "$t/m.wav" "$t/r.wav" reverb 30 50 50 100 0 0 remix - pad 0 0.4
  encode_level "$t/r.wav" "$OUT/$name.mp3" 96 "$(target effect)"
  rm -rf "$t"
}

effect() {
  case "$1" in
    ef_btn) effect_file ef_btn synth 0.07 sine 700-1400 fade q 0.002 0.07 0.05 ;;
    ef_gamebtn) effect_file ef_gamebtn synth 0.06 triangle 900 fade q 0.002 0.06 0.04 : synth 0.09 triangle 1350 fade q 0.002 0.09 0.07 ;;
    ef_clock) effect_file ef_clock synth 0.05 pluck 1900 fade l 0 0.05 0.045 : synth 0.15 sine 0 gain -120 ;;
    ef_wrong) effect_file ef_wrong synth 0.16 square 233 fade l 0.005 0.16 0.08 gain -9 : synth 0.34 square 175 fade l 0.005 0.34 0.3 gain -9 lowpass 1800 ;;
    ef_win) arpeggio ef_win sine 0.08 C6 E6 G6 C7 ;;
    ef_fire) effect_file ef_fire synth 0.45 pinknoise fade q 0.04 0.45 0.35 highpass 500 lowpass 2500 gain -4 ;;
    ef_point_add) arpeggio ef_point_add sine 0.09 E6 B6 ;;
    ef_point_remove) effect_file ef_point_remove synth 0.45 sawtooth 420-140 fade l 0.01 0.45 0.3 lowpass 1400 gain -6 ;;
    game515_clickobj) effect_file game515_clickobj synth 0.09 sine 480-960 fade q 0.003 0.09 0.06 ;;
    game515_wrong1) effect_file game515_wrong1 synth 0.4 sine 320-140 fade l 0.005 0.4 0.3 tremolo 14 50 ;;
    game515_wrong2) effect_file game515_wrong2 synth 0.14 triangle 392 fade l 0.005 0.14 0.1 : synth 0.3 triangle 311 fade l 0.005 0.3 0.26 ;;
    game515_wrong3) effect_file game515_wrong3 synth 0.35 square 200-260 fade l 0.005 0.35 0.3 tremolo 9 70 lowpass 1500 gain -8 ;;
    game583_clickobj) effect_file game583_clickobj synth 0.06 whitenoise fade q 0.002 0.06 0.05 highpass 2500 gain -6 : synth 0.05 sine 1200 fade q 0.002 0.05 0.04 ;;
    game583_add_point) arpeggio game583_add_point triangle 0.07 G5 C6 E6 ;;
    game583_game_success) fanfare game583_game_success 200 triangle C5:1 E5:1 G5:1 C6:1 G5:1 C6:3 ;;
    result_success) fanfare result_success 190 square G4:1 C5:1 E5:1 G5:2 E5:1 G5:3 ;;
    result_fail) effect_file result_fail synth 0.35 sawtooth 392-370 fade l 0.01 0.35 0.1 : synth 0.35 sawtooth 370-349 fade l 0.01 0.35 0.1 : synth 0.8 sawtooth 349-311 fade l 0.01 0.8 0.5 tremolo 6 40 lowpass 1200 gain -6 ;;
    game410_ef_eat) effect_file game410_ef_eat synth 0.05 brownnoise fade q 0.002 0.05 0.04 gain -4 : synth 0.04 sine 0 gain -120 : synth 0.05 brownnoise fade q 0.002 0.05 0.04 gain -4 : synth 0.12 sine 660-990 fade q 0.003 0.12 0.09 ;;
    game410_ef_jump) effect_file game410_ef_jump synth 0.22 square 280-820 fade l 0.005 0.22 0.15 lowpass 2400 gain -9 ;;
    game410_wrong) effect_file game410_wrong synth 0.22 square 210-160 fade l 0.005 0.22 0.18 lowpass 1500 gain -9 ;;
    game410_game_success) fanfare game410_game_success 210 square C5:1 D5:1 E5:1 G5:1 E5:1 G5:1 C6:3 ;;
    *) echo "sounds.sh: unknown effect $1" >&2; return 1 ;;
  esac
}

# Eight-bar tunes in the major key, melody over a bass; every bar has four beats. The last bar
# leads back into the first (no closing rest or held note), so the loop plays on at its seam.
music() {
  case "$1" in
    bgmusic_menu) tune bgmusic_menu 116 \
      "m|sine|0.8|-4|C5:1 E5:1 G5:1 E5:1 F5:1 A5:1 G5:2 E5:1 G5:1 C6:1 G5:1 A5:1 G5:1 E5:2 D5:1 E5:1 F5:1 D5:1 E5:1 G5:1 C5:2 D5:1 F5:1 E5:1 D5:1 C5:2 G4:1 B4:1" \
      "b|pluck|0.9|-6|C3:2 G3:2 F3:2 C3:2 C3:2 G3:2 A3:2 E3:2 F3:2 G3:2 C3:2 A3:2 F3:2 G3:2 C3:2 G2:2" ;;
    bgmusic_gate) tune bgmusic_gate 108 \
      "m|triangle|0.75|-5|G5:1 D5:1 G5:1 B5:1 A5:2 F#5:2 G5:1 B5:1 D6:1 B5:1 A5:4 E5:1 G5:1 B5:1 G5:1 F#5:1 A5:1 D5:2 G5:1 A5:1 B5:1 A5:1 G5:2 D5:1 F#5:1" \
      "b|pluck|0.9|-6|G2:2 D3:2 D3:2 D3:2 G2:2 D3:2 D3:2 D3:2 E3:2 B2:2 D3:2 A2:2 C3:2 D3:2 G2:2 D3:2" ;;
    bgmusic_game515_gate) tune bgmusic_game515_gate 100 \
      "m|pluck|0.85|-3|F5:1 A5:1 C6:2 Bb5:1 A5:1 G5:2 A5:1 F5:1 G5:1 A5:1 C5:4 D5:1 F5:1 Bb5:2 A5:1 G5:1 F5:2 G5:1 A5:1 G5:1 E5:1 F5:2 C5:1 E5:1" \
      "b|sine|0.6|-4|F3:2 C3:2 Bb2:2 C3:2 F3:2 C3:2 F3:2 C3:2 Bb2:2 F3:2 Bb2:2 F3:2 C3:2 C3:2 F3:2 C3:2" ;;
    bgmusic_game583_gate) tune bgmusic_game583_gate 112 \
      "m|sine|0.7|-4|D5:1 F#5:1 A5:1 F#5:1 G5:1 B5:1 A5:2 F#5:1 A5:1 D6:1 A5:1 B5:1 A5:1 F#5:2 E5:1 G5:1 F#5:1 E5:1 D5:1 F#5:1 A5:2 G5:1 F#5:1 E5:1 C#5:1 D5:2 A4:1 C#5:1" \
      "b|pluck|0.9|-6|D3:2 A2:2 G2:2 A2:2 D3:2 A2:2 G2:2 D3:2 A2:2 A2:2 D3:2 F#2:2 G2:2 A2:2 D3:2 A2:2" ;;
    bgmusic_game583) tune bgmusic_game583 100 \
      "m|triangle|0.7|-6|Bb4:1 D5:1 F5:1 D5:1 Eb5:2 G5:2 F5:1 D5:1 Bb4:1 D5:1 C5:4 D5:1 F5:1 Bb5:1 F5:1 G5:1 Eb5:1 C5:2 D5:1 C5:1 A4:1 C5:1 Bb4:2 F4:1 A4:1" \
      "b|sine|0.8|-5|Bb2:2 F2:2 Eb3:2 Eb3:2 Bb2:2 F2:2 F2:2 F2:2 Bb2:2 D3:2 Eb3:2 C3:2 F2:2 F2:2 Bb2:2 F2:2" ;;
    game661_gate_bgmusic) tune game661_gate_bgmusic 124 \
      "m|sine|0.65|-4|E5:1 G5:1 C6:1 G5:1 A5:1 C6:1 G5:2 E5:1 D5:1 C5:1 D5:1 E5:2 G5:2 A5:1 A5:1 G5:1 E5:1 F5:1 F5:1 E5:1 D5:1 C5:1 E5:1 D5:1 B4:1 C5:2 G4:1 D5:1" \
      "b|pluck|0.9|-6|C3:2 E3:2 F3:2 E3:2 C3:2 G2:2 C3:2 E3:2 F3:2 C3:2 D3:2 G2:2 C3:2 G2:2 C3:2 G2:2" ;;
    bgmusic_game303_gate) tune bgmusic_game303_gate 110 \
      "m|pluck|0.85|-3|Eb5:1 G5:1 Bb5:1 G5:1 Ab5:1 C6:1 Bb5:2 G5:1 Eb5:1 F5:1 G5:1 Bb4:4 C5:1 Eb5:1 Ab5:1 G5:1 F5:1 Eb5:1 D5:2 Eb5:1 F5:1 D5:1 Bb4:1 Eb5:2 Bb4:1 D5:1" \
      "b|sine|0.8|-4|Eb3:2 Bb2:2 Ab2:2 Eb3:2 Eb3:2 Bb2:2 Bb2:2 Bb2:2 Ab2:2 Ab2:2 Bb2:2 Bb2:2 Ab2:2 Bb2:2 Eb3:2 Bb2:2" ;;
    bgmusic_game410_gate) tune bgmusic_game410_gate 120 \
      "m|square|0.55|-14|G5:1 G5:1 D5:1 G5:1 B5:1 A5:1 G5:2 E5:1 G5:1 A5:1 B5:1 A5:4 B5:1 B5:1 G5:1 B5:1 D6:1 C6:1 B5:2 A5:1 G5:1 F#5:1 A5:1 G5:2 D5:1 F#5:1" \
      "b|triangle|0.8|-4|G2:2 D3:2 G2:2 D3:2 C3:2 G2:2 D3:2 D3:2 G2:2 D3:2 G2:2 D3:2 C3:2 D3:2 G2:2 D3:2" ;;
    bgmusic_game410) tune bgmusic_game410 136 \
      "m|square|0.5|-14|C5:1 E5:1 G5:1 C6:1 B5:1 G5:1 A5:2 F5:1 A5:1 C6:1 A5:1 G5:2 E5:2 F5:1 E5:1 D5:1 E5:1 F5:1 G5:1 A5:2 G5:1 E5:1 D5:1 B4:1 C5:2 G4:1 B4:1" \
      "b|triangle|0.7|-4|C3:1 C3:1 G2:1 G2:1 F2:1 F2:1 F2:1 F2:1 F2:1 F2:1 C3:1 C3:1 C3:1 C3:1 C3:1 C3:1 D3:1 D3:1 G2:1 G2:1 F2:1 F2:1 F2:1 F2:1 G2:1 G2:1 G2:1 G2:1 C3:2 C3:2" ;;
    *) echo "sounds.sh: unknown music $1" >&2; return 1 ;;
  esac
}

if [ $job -eq 1 ]; then
  : "${OUT:?}" "${CACHE:?}" "${LEVELS:?}" "${LOUDNESS:?}"
  kind=$1
  shift
  case "$kind" in
    voice) voice "$@" ;;
    effect) effect "$@" ;;
    music) music "$@" ;;
  esac
  exit
fi

# ---------------------------------------------------------------------------------------------
# The whole run: every job of the list, in parallel.

[ $# -eq 5 ] || { echo "usage: sounds.sh VOICE_LIST ASSETS_DIR CACHE_DIR LEVELS LOUDNESS_TOOL" >&2; exit 2; }
list=$1
export OUT=$2 CACHE=$3 LEVELS=$4 LOUDNESS=$5
for class in voice effect music; do target $class >/dev/null; done
mkdir -p "$OUT" "$CACHE"
for tool in espeak-ng sox lame soxi; do
  command -v $tool >/dev/null || { echo "sounds.sh: $tool is missing (see scripts/install-deps.sh)" >&2; exit 1; }
done

EFFECTS="ef_btn ef_gamebtn ef_clock ef_wrong ef_win ef_fire ef_point_add ef_point_remove game515_clickobj
  game515_wrong1 game515_wrong2 game515_wrong3 game583_clickobj game583_add_point game583_game_success
  result_success result_fail game410_ef_eat game410_ef_jump game410_wrong game410_game_success"
MUSIC="bgmusic_menu bgmusic_gate bgmusic_game515_gate bgmusic_game583_gate bgmusic_game583 game661_gate_bgmusic
  bgmusic_game303_gate bgmusic_game410_gate bgmusic_game410"

self=$(readlink -f "$0")
{
  for m in $MUSIC; do printf 'music\0%s\0\0\0' "$m"; done
  for e in $EFFECTS; do printf 'effect\0%s\0\0\0' "$e"; done
  while IFS=$'\t' read -r file lang text; do
    [ -n "$file" ] && printf 'voice\0%s\0%s\0%s\0' "$file" "$lang" "$text"
  done <"$list"
} | xargs -0 -P "$(nproc)" -n 4 bash "$self" --job 2>&1 | { grep -v '^$' || true; }
