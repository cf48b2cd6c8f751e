#!/usr/bin/env bash
# The garage's figures on two software-rendering threads (LP_NUM_THREADS=2): the time from the
# process's start to the first garage frame drawn (offscreen, as on a machine without a display),
# then the garage's frame time at 1280x720 and the time of the switch from the garage to a level
# (bench/garage/garage_bench). Prints figures; asserts nothing.
#   bench/garage/garage-bench.sh [build-dir]
set -euo pipefail
build="${1:-build}"
exe="$build/torqway"
[ -x "$exe" ] || { echo "garage-bench: build $exe first (scripts/build.sh)"; exit 1; }
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
export LP_NUM_THREADS=2
for run in 1 2 3; do
  env -u DISPLAY -u WAYLAND_DISPLAY "$exe" --scene S1_MainMenu --frames 1 --data-dir "$data/d$run" \
    > /dev/null 2>&1 || { echo "garage-bench: the garage did not start"; exit 1; }
  grep -o 'first frame of S1_MainMenu drawn [0-9.]* s' "$data/d$run/torqway.log" | awk '{print $6}'
done | sort -n | awk '{ t[NR] = $1 } END { printf "%-44s %8.3f s (median of %d)\n",
  "start-up to the first garage frame", t[int((NR + 1) / 2)], NR }'
"$build/bench/garage/garage_bench" --benchmark_counters_tabular=true
