#!/usr/bin/env bash
# Frames per second of every scene of the build list (content/scenes.json) in a real window
# under X at 1280x720 on two llvmpipe threads, per quality level: the car driven at full
# throttle round traffic by the autosteer driver (traffic reaches its limit within the first
# 300 frames), the HUD up. Each figure counts the 600 frames between a 300-frame and a
# 900-frame run, so start-up and loading drop out. Starts its own Xvfb when there is no
# display. Prints figures; asserts nothing.
#   bench/render/frame-rate.sh [build-dir]
# Environment: SCENES="S2_Highway S2_City" (default: the build list), QUALITIES="0 1 2"
# (default 0 1 2 3), REPEAT=N (default 1: runs per figure, the best is kept),
# LP_NUM_THREADS (default 2), CONTENT_DIR (default: the build list beside the executable's
# source).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build}"
exe="$build/torqway"
[ -x "$exe" ] || { echo "frame-rate: build $exe first (scripts/build.sh)"; exit 1; }
content="${CONTENT_DIR:-$root/content}"
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"
qualities="${QUALITIES:-0 1 2 3}"
repeat="${REPEAT:-1}"
if [ -z "${SCENES:-}" ]; then
  command -v jq > /dev/null || { echo "frame-rate: needs jq (scripts/install-deps.sh)"; exit 1; }
  SCENES="$(jq -r '.scenes[]' "$content/scenes.json")"
fi

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A screen larger than the window, so the window is not shrunk to fit it.
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 140); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      sleep 0.1
    done
    if kill -0 "$xvfb_pid" 2> /dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then
      export DISPLAY=":$n"
      break
    fi
    xvfb_pid=""
  done
  [ -n "${DISPLAY:-}" ] || { echo "frame-rate: cannot start Xvfb"; exit 1; }
fi

# The buttons scheme, so the driver's steering reaches the car; harmless in scenes without one.
printf '0 controls 1\n0 accel on\n0 autosteer on\n' > "$work/drive.txt"

# Wall seconds of one windowed run of `frames` frames (fixed 0.02 s steps, seeded: the same
# first frames every time), or nothing when it fails.
timed() {  # scene, quality, frames
  local start end
  start=$(date +%s.%N)
  if ! "$exe" --scene "$1" --quality "$2" --frames "$3" --seed 6 --input "$work/drive.txt" \
    --data-dir "$work/d-$1-$2-$3" > /dev/null 2> "$work/err"; then
    echo "frame-rate: $1 at quality $2 failed: $(tail -1 "$work/err")" >&2
    return 1
  fi
  end=$(date +%s.%N)
  rm -rf "$work/d-$1-$2-$3"
  echo "$end - $start" | bc -l
}

names=(Low Medium High Ultra)
printf 'frame-rate: %s, LP_NUM_THREADS=%s, 1280x720 window, load %s\n' "$DISPLAY" \
  "$LP_NUM_THREADS" "$(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-14s' "scene"
for q in $qualities; do printf '%10s' "${names[$q]}"; done
printf '\n'
for scene in $SCENES; do
  printf '%-14s' "$scene"
  for q in $qualities; do
    best=""
    for _ in $(seq "$repeat"); do
      short=$(timed "$scene" "$q" 300) || break
      long=$(timed "$scene" "$q" 900) || break
      fps=$(echo "600 / ($long - $short)" | bc -l)
      if [ -z "$best" ] || [ "$(echo "$fps > $best" | bc -l)" = 1 ]; then best=$fps; fi
    done
    if [ -n "$best" ]; then printf '%10.1f' "$best"; else printf '%10s' "failed"; fi
  done
  printf '\n'
done
