#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Sourced by scripts/test, scripts/play and scripts/fuzz; $1 is "test", "play" or "fuzz".
set -euo pipefail

marro_packages=(cmake ninja-build g++ pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libfreetype-dev libfontconfig-dev fonts-liberation2
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev
  libsodium-dev
  espeak-ng)  # espeak-ng: the generator speaks the battle's orders and remarks with it
if [ "${1:-test}" = "test" ]; then
  marro_packages+=(xvfb xdotool imagemagick)
fi
if [ "${1:-test}" = "fuzz" ]; then
  marro_packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${marro_packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
