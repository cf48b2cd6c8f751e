#!/usr/bin/env bash
# Installs the Debian packages the build, the game, the tests and the fuzz targets (clang and
# libFuzzer) need; only those missing.
set -euo pipefail
pkgs=(
  build-essential cmake ninja-build pkg-config ccache git
  libsdl2-dev libepoxy-dev libegl-dev libgl1-mesa-dri libegl1-mesa libgles-dev
  libbullet-dev libopenal-dev libsqlite3-dev nlohmann-json3-dev libcurl4-openssl-dev
  libstb-dev libfreetype-dev fonts-dejavu-core libglm-dev libfmt-dev
  googletest libgtest-dev libbenchmark-dev
  clang-14 libfuzzer-14-dev lld
  xvfb xauth xdotool imagemagick sox time bc
)
missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: every package is already installed"
  exit 0
fi
echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "install-deps: done"
