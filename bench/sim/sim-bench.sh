#!/usr/bin/env bash
# Headless run speed and memory: steps per second of `torqway sim` over a long drive, with and
# without traffic, and the start-up time to the first frame. Prints figures; asserts nothing.
#   bench/sim/sim-bench.sh [build-dir]
set -euo pipefail
build="${1:-build}"
exe="$build/torqway"
[ -x "$exe" ] || { echo "sim-bench: build $exe first (scripts/build.sh)"; exit 1; }
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
input="$data/throttle.txt"
printf '0 accel on\n' > "$input"

run() {  # label, seconds, extra args...
  local label="$1" seconds="$2"
  shift 2
  local start end
  start=$(date +%s.%N)
  /usr/bin/time -f '%M' -o "$data/mem" "$exe" sim --scene S2_Highway --seconds "$seconds" --seed 1 \
    --input "$input" --data-dir "$data/d-$label" "$@" > "$data/out" 2> "$data/err" || {
    echo "sim-bench: $label failed: $(tail -1 "$data/err")"; return; }
  end=$(date +%s.%N)
  local steps wall
  steps=$(( ${seconds%.*} * 50 ))
  wall=$(echo "$end - $start" | bc -l)
  printf '%-28s %8.0f steps/s  %7.0fx real time  peak %6.1f MB  (%.2f s wall)\n' "$label" \
    "$(echo "$steps / $wall" | bc -l)" "$(echo "$seconds / $wall" | bc -l)" \
    "$(echo "$(cat "$data/mem") / 1024" | bc -l)" "$wall"
}

run "10-minute drive, no traffic" 600 --no-traffic
run "10-minute drive, traffic" 600
# Start-up: a one-frame windowless run of the level measures loading to the first frame.
start=$(date +%s.%N)
"$exe" sim --scene S2_Highway --seconds 0.02 --data-dir "$data/d-start" > /dev/null 2>&1 || true
end=$(date +%s.%N)
printf '%-28s %8.3f s\n' "start-up to first frame" "$(echo "$end - $start" | bc -l)"
