#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang into build-fuzz/ (or $TW_FUZZ_BUILD_DIR) and
# runs every target for SECONDS (default 60), $TW_FUZZ_JOBS at a time (default 2), each on its
# seed corpus (shipped and generated content), its kept regression inputs (tests/fuzz/<target>)
# and the corpus it grew in earlier runs. Prints executions and coverage per target; a crash
# leaves its input in build-fuzz/fuzz/crashes/ and fails the script (keep it under tests/fuzz/).
# Extra arguments after SECONDS name the targets to run (default: all).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
jobs="${TW_FUZZ_JOBS:-2}"
dir="${TW_FUZZ_BUILD_DIR:-build-fuzz}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd .. && pwd)}"

start=$(date +%s)
echo "fuzz: configuring $dir (clang-14, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)"
mkdir -p "$dir"
batch=OFF
[ "${TW_BATCH:-1}" = "1" ] && batch=ON
CC=clang-14 CXX=clang++-14 cmake -S . -B "$dir" -G Ninja -DTW_FUZZ=ON \
  -DTW_BATCH_SOURCES=$batch -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
echo "fuzz: building the targets with $(nproc) jobs"
cmake --build "$dir" --target fuzz_all -j "$(nproc)" > "$dir.build.log" 2>&1 || { tail -40 "$dir.build.log"; exit 1; }
built=$(date +%s)

out="$dir/fuzz"
mkdir -p "$out/corpus" "$out/logs" "$out/crashes"
if [ "$#" -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for exe in "$out"/fuzz_*; do
    [ -x "$exe" ] && targets+=("${exe##*/fuzz_}")
  done
fi

run_target() {
  local t="$1" extra=()
  mkdir -p "$out/corpus/$t"
  [ -d "tests/fuzz/$t" ] && extra+=("tests/fuzz/$t")
  # Errors of the code under test go to the log, not the terminal.
  "$out/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 -timeout=20 -rss_limit_mb=2048 \
    -artifact_prefix="$out/crashes/$t-" "$out/corpus/$t" "$out/seeds/$t" "${extra[@]}" \
    > "$out/logs/$t.log" 2>&1
  echo $? > "$out/logs/$t.status"
}

echo "fuzz: running ${#targets[@]} targets for ${seconds} s each, $jobs at a time"
running=0
for t in "${targets[@]}"; do
  rm -f "$out/logs/$t.status"
  (set +e; run_target "$t") &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait
failed=()
for t in "${targets[@]}"; do
  [ "$(cat "$out/logs/$t.status" 2>/dev/null || echo 1)" = 0 ] || failed+=("$t")
done

printf '%-12s %12s %8s %8s %8s  %s\n' target executions cov ft corpus result
for t in "${targets[@]}"; do
  log="$out/logs/$t.log"
  execs=$(grep -a '^stat::number_of_executed_units' "$log" | awk '{print $2}' | tail -1)
  last=$(grep -aE '^#[0-9]+[[:space:]]+(DONE|pulse|NEW|REDUCE|INITED)' "$log" | tail -1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<< "$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<< "$last")
  corp=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<< "$last")
  result=ok
  if [[ " ${failed[*]} " == *" $t "* ]]; then result="FAILED (see $log)"; fi
  printf '%-12s %12s %8s %8s %8s  %s\n' "$t" "${execs:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}" "$result"
done
end=$(date +%s)
echo "fuzz: build $((built - start)) s, runs $((end - built)) s"
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: ${failed[*]} found a fault; the inputs are in $out/crashes/ (keep each under tests/fuzz/<target>/ as a regression case)"
  exit 1
fi
echo "fuzz: all clean"
