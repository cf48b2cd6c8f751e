#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build, then the whole
# suite again under AddressSanitizer and UndefinedBehaviorSanitizer, then every fuzz target for
# $TW_FUZZ_SECONDS (default 30) each, two at a time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs="$(nproc)"
scripts/build.sh
echo "test: running the suite"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600
if [ "${TW_SKIP_SANITIZERS:-0}" != "1" ]; then
  # Benchmarks mean nothing instrumented; the normal build keeps them compiling.
  TW_BUILD_DIR=build-asan TW_SANITIZE=1 TW_BUILD_TYPE=Debug TW_BUILD_BENCH=0 scripts/build.sh
  echo "test: running the suite under AddressSanitizer and UndefinedBehaviorSanitizer"
  # Mesa's drivers leak a few hundred bytes at exit; leaks of our own code are caught by the
  # non-GL tests, which run with leak detection on.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 900
fi
if [ "${TW_SKIP_FUZZ:-0}" != "1" ]; then
  echo "test: running the fuzz targets"
  TW_FUZZ_JOBS="${TW_FUZZ_JOBS:-2}" scripts/fuzz.sh "${TW_FUZZ_SECONDS:-30}"
fi
echo "test: all passed"
