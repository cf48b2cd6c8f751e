#!/usr/bin/env bash
# Frames per second of every scene of the build list (content/scenes.json) in a real window
# under X at 1280x720 on two llvmpipe threads, per quality level: the car driven at full
# throttle round traffic by the autosteer driver (traffic reaches its limit within the first
# 300 frames), the HUD up. Each figure counts the 600 frames between a 300-frame and a
# 900-frame run, so start-up and loading drop out. Starts its own Xvfb when there is no
# display. Prints figures; asserts nothing.
#   bench/render/frame-rate.sh [build-dir ...]
# With several builds (say, before and after a change) each figure is taken for every build in
# turn, so a load that changes over the run weighs on all of them alike; a column per build.
# Environment: SCENES, one scene a line (names may hold spaces; default: the build list),
# QUALITIES="0 1 2" (default 0 1 2 3), REPEAT=N (default 1: runs per figure, the best is kept),
# LP_NUM_THREADS (default 2), CONTENT_DIR (default: the build list beside the executable's
# source).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
[ $# -gt 0 ] || set -- "$root/build"
exes=()
for build in "$@"; do
  [ -x "$build/torqway" ] || { echo "frame-rate: build $build/torqway first (scripts/build.sh)"; exit 1; }
  exes+=("$build/torqway")
done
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

# A screen larger than the window, so the window is not shrunk to fit it. Xvfb picks a free
# display number itself and writes it out, so runs started side by side never share one.
if [ -z "${DISPLAY:-}" ]; then
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  n="$(tr -dc 0-9 < "$work/display")"
  [ -n "$n" ] && kill -0 "$xvfb_pid" 2> /dev/null || { echo "frame-rate: cannot start Xvfb"; exit 1; }
  export DISPLAY=":$n"
fi

# The buttons scheme, so the driver's steering reaches the car; harmless in scenes without one.
printf '0 controls 1\n0 accel on\n0 autosteer on\n' > "$work/drive.txt"

# Wall seconds of one windowed run of `frames` frames (fixed 0.02 s steps, seeded: the same
# first frames every time), or nothing when it fails.
timed() {  # executable, scene, quality, frames
  local exe="$1" start end
  shift
  start=$(date +%s.%N)
  if ! "$exe" --scene "$1" --quality "$2" --frames "$3" --seed 6 --input "$work/drive.txt" \
    --data-dir "$work/d-$1-$2-$3" < /dev/null > /dev/null 2> "$work/err"; then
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
if [ ${#exes[@]} -gt 1 ]; then
  for i in "${!exes[@]}"; do printf '  column %d: %s\n' "$((i + 1))" "${exes[$i]}"; done
fi
width=$((8 * ${#exes[@]}))
printf '%-16s' "scene"
for q in $qualities; do printf "%${width}s" "${names[$q]}"; done
printf '\n'
while IFS= read -r scene; do
  [ -n "$scene" ] || continue
  printf '%-16s' "$scene"
  for q in $qualities; do
    declare -A best=()
    for _ in $(seq "$repeat"); do
      for i in "${!exes[@]}"; do
        short=$(timed "${exes[$i]}" "$scene" "$q" 300) || continue
        long=$(timed "${exes[$i]}" "$scene" "$q" 900) || continue
        fps=$(echo "600 / ($long - $short)" | bc -l)
        if [ -z "${best[$i]:-}" ] || [ "$(echo "$fps > ${best[$i]}" | bc -l)" = 1 ]; then
          best[$i]=$fps
        fi
      done
    done
    for i in "${!exes[@]}"; do
      if [ -n "${best[$i]:-}" ]; then printf '%8.1f' "${best[$i]}"; else printf '%8s' "failed"; fi
    done
    unset best
  done
  printf '\n'
done <<< "$SCENES"
