#!/usr/bin/env bash
# Configures and builds the game, its tools and its tests into build/ (or $TW_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${TW_BUILD_DIR:-build}"
type="${TW_BUILD_TYPE:-RelWithDebInfo}"
extra=()
if [ "${TW_SANITIZE:-0}" = "1" ]; then extra+=(-DTW_SANITIZE=ON); fi
if [ "${TW_BUILD_BENCH:-1}" = "0" ]; then extra+=(-DTW_BUILD_BENCH=OFF); else extra+=(-DTW_BUILD_BENCH=ON); fi
# Sources are compiled eight to a compiler run, which takes well under half the time of a whole
# build; TW_BATCH=0 compiles them one by one, which suits editing one file again and again.
if [ "${TW_BATCH:-1}" = "1" ]; then
  extra+=(-DTW_BATCH_SOURCES=ON)
else
  extra+=(-DTW_BATCH_SOURCES=OFF)
fi
echo "build: configuring $dir ($type${TW_SANITIZE:+, sanitizers})"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${extra[@]}" > "$dir.configure.log" 2>&1 \
  || { cat "$dir.configure.log"; exit 1; }
echo "build: compiling with $(nproc) jobs"
cmake --build "$dir" -j "$(nproc)"
