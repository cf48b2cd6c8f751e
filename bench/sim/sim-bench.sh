#!/usr/bin/env bash
# Headless run speed and memory of `torqway sim`: steps per second and peak memory of a
# 10-minute drive without traffic, of one seeded run driven round traffic at its limit, and of
# ten minutes of runs back to back (the driver replays after each crash), plus the start-up
# time to the first frame. Prints figures; asserts nothing.
#   bench/sim/sim-bench.sh [build-dir]
set -euo pipefail
build="${1:-build}"
exe="$build/torqway"
[ -x "$exe" ] || { echo "sim-bench: build $exe first (scripts/build.sh)"; exit 1; }
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
printf '0 accel on\n' > "$data/throttle.txt"
# The buttons scheme, so that the driver's steering reaches the car.
printf '0 controls 1\n0 accel on\n0 autosteer on\n' > "$data/drive.txt"
printf '0 controls 1\n0 accel on\n0 autosteer replay\n' > "$data/replay.txt"

# Start-up: a one-step run of the level measures loading to the first frame.
start=$(date +%s.%N)
"$exe" sim --scene S2_Highway --seconds 0.02 --data-dir "$data/d-start" > /dev/null 2>&1 || true
end=$(date +%s.%N)
startup=$(echo "$end - $start" | bc -l)

# Wall seconds of one run (best of three: other work on the machine only ever adds time).
wall_of() {  # label, input, seconds, extra args...
  local label="$1" input="$2" seconds="$3" best="" start end t
  shift 3
  for _ in 1 2 3; do
    rm -rf "$data/d-$label"
    start=$(date +%s.%N)
    /usr/bin/time -f '%M' -o "$data/mem" "$exe" sim --scene S2_Highway --seconds "$seconds" \
      --input "$data/$input" --data-dir "$data/d-$label" "$@" > "$data/out" 2> "$data/err" || {
      echo "sim-bench: $label failed: $(tail -1 "$data/err")" >&2; return 1; }
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
  done
  echo "$best"
}

# Steps per second of a run, with loading and the first second taken off: the run less a
# one-second run of the same scene, seed and input.
run() {  # label, input, seconds, extra args...
  local label="$1" input="$2" seconds="$3"
  shift 3
  local long short wall steps
  short=$(wall_of "$label" "$input" 1 "$@") || return
  long=$(wall_of "$label" "$input" "$seconds" "$@") || return
  wall=$(echo "$long - $short" | bc -l)
  steps=$(echo "($seconds - 1) * 50" | bc -l)
  printf '%-44s %8.0f steps/s  %6.0fx real time  peak %6.1f MB\n' "$label" \
    "$(echo "$steps / $wall" | bc -l)" "$(echo "($seconds - 1) / $wall" | bc -l)" \
    "$(echo "$(cat "$data/mem") / 1024" | bc -l)"
}

# How much of a run the traffic spends at its limit, from a trace (a separate run: writing the
# trace costs time of its own).
at_limit() {  # seconds, extra args...
  local seconds="$1"
  shift
  "$exe" sim --scene S2_Highway --seconds "$seconds" --input "$data/$INPUT" \
    --data-dir "$data/d-trace-$INPUT" --trace "$data/trace.csv" "$@" > /dev/null 2>&1
  awk -F, 'NR == 1 { for (i = 1; i <= NF; i++) col[$i] = i; next }
    $col["hasCrashed"] == 0 { live++; if ($col["traffic"] >= $col["TrafficLimit"]) full++ }
    END { printf "  driving %.0f s of %.0f s, traffic at its limit %.0f%% of that\n",
          live / 50, NR / 50, live ? 100 * full / live : 0 }' "$data/trace.csv"
}

printf '%-44s %8.3f s\n' "start-up to first frame" "$startup"
run "10-minute drive, no traffic" throttle.txt 600 --seed 1 --no-traffic
# Seed 1 stays alive for about 2.5 minutes with the first car (traffic limit 14).
run "one run round traffic (145 s, seed 1)" drive.txt 145 --seed 1
INPUT=drive.txt at_limit 145 --seed 1
# Kestrel reaches the speeds of the largest traffic limit (18) and the fastest spawning.
run "10 minutes of runs, Kestrel, with replays" replay.txt 600 --seed 2 --car 3
INPUT=replay.txt at_limit 600 --seed 2 --car 3
