#!/usr/bin/env bash
# Headless speed of a race against every opponent (race level 4) on the highway, next to the
# endless highway under the same driver: steps per second, the multiple of real time and peak
# memory over ten minutes of runs back to back (the driver replays after each crash), the share
# of the race's driving with all five opponents on the road and the traffic at its limit, and
# frames per second of both drawn offscreen at 1280x720. Prints figures; asserts nothing.
#   bench/race/race-bench.sh [build-dir]
set -euo pipefail
build="${1:-build}"
exe="$build/torqway"
[ -x "$exe" ] || { echo "race-bench: build $exe first (scripts/build.sh)"; exit 1; }
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
# The buttons scheme, the accelerator held, the driver steering round traffic and opponents and
# replaying after each crash.
printf '0 controls 1\n0 accel on\n0 autosteer replay\n' > "$data/replay.txt"
seconds=600
seed=2

startup() {  # scene, extra args...: seconds from start to the end of a one-step run
  local scene="$1"
  shift
  local s e
  s=$(date +%s.%N)
  "$exe" sim --scene "$scene" --seconds 0.02 --data-dir "$data/d-start-$RANDOM" "$@" > /dev/null 2>&1 || true
  e=$(date +%s.%N)
  echo "$e - $s" | bc -l
}

run() {  # label, scene, extra args...
  local label="$1" scene="$2"
  shift 2
  local up start end wall steps
  up=$(startup "$scene" "$@")
  start=$(date +%s.%N)
  /usr/bin/time -f '%M' -o "$data/mem" "$exe" sim --scene "$scene" --seconds "$seconds" --seed "$seed" \
    --input "$data/replay.txt" --data-dir "$data/d-$RANDOM" "$@" > "$data/out" 2> "$data/err" || {
    echo "race-bench: $label failed: $(tail -1 "$data/err")"; return; }
  end=$(date +%s.%N)
  wall=$(echo "$end - $start - $up" | bc -l)
  steps=$(grep -o '"steps":[0-9]*' "$data/out" | cut -d: -f2)
  printf '%-44s %8.0f steps/s  %6.0fx real time  peak %6.1f MB  (%d steps)\n' "$label" \
    "$(echo "$steps / $wall" | bc -l)" "$(echo "$steps * 0.02 / $wall" | bc -l)" \
    "$(echo "$(cat "$data/mem") / 1024" | bc -l)" "$steps"
}

# What the race's driving was made of, from a trace (a separate run: the trace costs time).
race_share() {
  "$exe" sim --scene "S2_Highway 1" --race-level 4 --seconds "$seconds" --seed "$seed" \
    --input "$data/replay.txt" --data-dir "$data/d-trace" --trace "$data/trace.csv" > /dev/null 2>&1
  awk -F, 'NR == 1 { for (i = 1; i <= NF; i++) col[$i] = i; next }
    $col["hasCrashed"] == 0 && $col["countdown"] == -1 {
      live++
      all = 1
      split("Rico Vera Kenji Mara Otto", who, " ")
      for (k in who) if ($col[who[k] ".active"] != 1) all = 0
      if (all) { every++; if ($col["traffic"] >= $col["TrafficLimit"]) full++ }
    }
    END { printf "  racing %.0f s of %.0f s; all five opponents on the road %.0f%% of that, with the traffic at its limit %.0f%%\n",
          live / 50, NR / 50, live ? 100 * every / live : 0, live ? 100 * full / live : 0 }' "$data/trace.csv"
}

fps() {  # label, scene, extra args...: frames per second of 300 frames at 1280x720 offscreen
  local label="$1" scene="$2"
  shift 2
  local s e one all
  s=$(date +%s.%N)
  "$exe" --scene "$scene" --frames 1 --data-dir "$data/d-f1-$RANDOM" "$@" > /dev/null 2>&1 || { echo "race-bench: $label: no offscreen rendering here"; return; }
  e=$(date +%s.%N)
  one=$(echo "$e - $s" | bc -l)
  s=$(date +%s.%N)
  "$exe" --scene "$scene" --frames 300 --screenshot "$data/shot.png" --data-dir "$data/d-f-$RANDOM" "$@" > /dev/null 2>&1
  e=$(date +%s.%N)
  all=$(echo "$e - $s - $one" | bc -l)
  printf '%-44s %8.1f frames/s\n' "$label" "$(echo "299 / $all" | bc -l)"
}

printf '%-44s %8.3f s\n' "start-up of the race to its first frame" "$(startup "S2_Highway 1" --race-level 4)"
run "endless highway, 10 min of runs" "S2_Highway"
run "race level 4 (5 opponents), 10 min of runs" "S2_Highway 1" --race-level 4
race_share
fps "endless highway at 1280x720, quality 0" "S2_Highway" --quality 0
fps "race level 4 at 1280x720, quality 0" "S2_Highway 1" --race-level 4 --quality 0
