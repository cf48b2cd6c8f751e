#!/usr/bin/env bash
# Screenshots of every scene of the build list at every quality level from two builds (say,
# before and after a rendering change), taken in a window after the same seeded, scripted
# frames, and how far they differ: pixels off by more than 3% and the mean difference (0-255).
# Writes OUTDIR/<scene>-q<N>-{a,b,diff}.png for looking at. Starts its own Xvfb when there is
# no display. Prints figures; asserts nothing.
#   bench/render/compare-shots.sh BUILD_A BUILD_B OUTDIR
# Environment: SCENES, QUALITIES (default 0 1 2 3), FRAMES (default 600), as frame-rate.sh.
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: bench/render/compare-shots.sh BUILD_A BUILD_B OUTDIR"; exit 2; }
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
a="$1/torqway" b="$2/torqway" out="$3"
for exe in "$a" "$b"; do [ -x "$exe" ] || { echo "compare-shots: no $exe"; exit 1; }; done
command -v compare > /dev/null || { echo "compare-shots: needs imagemagick"; exit 1; }
mkdir -p "$out"
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"
frames="${FRAMES:-600}"
if [ -z "${SCENES:-}" ]; then
  SCENES="$(jq -r '.scenes[]' "${CONTENT_DIR:-$root/content}/scenes.json")"
fi
work="$(mktemp -d)"
xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null; rm -rf "$work"' EXIT
if [ -z "${DISPLAY:-}" ]; then
  # Xvfb picks a free display number and writes it out.
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3> "$work/display" > /dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  n="$(tr -dc 0-9 < "$work/display")"
  [ -n "$n" ] || { echo "compare-shots: cannot start Xvfb"; exit 1; }
  export DISPLAY=":$n"
fi
printf '0 controls 1\n0 accel on\n0 autosteer on\n' > "$work/drive.txt"
printf '%-16s %-8s %12s %10s\n' scene quality "px > 3%" "mean diff"
while IFS= read -r scene; do
  [ -n "$scene" ] || continue
  for q in ${QUALITIES:-0 1 2 3}; do
    for side in a b; do
      exe=$a
      [ $side = b ] && exe=$b
      rm -rf "$work/d"
      "$exe" --scene "$scene" --quality "$q" --frames "$frames" --seed 6 --input "$work/drive.txt" \
        --data-dir "$work/d" --screenshot "$out/$scene-q$q-$side.png" < /dev/null > /dev/null 2>&1 || true
    done
    if [ -f "$out/$scene-q$q-a.png" ] && [ -f "$out/$scene-q$q-b.png" ]; then
      px=$(compare -metric AE -fuzz 3% "$out/$scene-q$q-a.png" "$out/$scene-q$q-b.png" \
        "$out/$scene-q$q-diff.png" 2>&1 || true)
      mean=$(convert "$out/$scene-q$q-a.png" "$out/$scene-q$q-b.png" -compose difference \
        -composite -format '%[fx:mean*255]' info:)
      printf '%-16s %-8s %12s %10.2f\n' "$scene" "$q" "$px" "$mean"
    else
      printf '%-16s %-8s %12s\n' "$scene" "$q" "failed"
    fi
  done
done <<< "$SCENES"
