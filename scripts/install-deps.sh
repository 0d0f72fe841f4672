#!/usr/bin/env bash
# Installs the Debian packages the build, the program, the tests and the
# benchmarks need; does nothing slow when all of them are present.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config python3
  qt6-base-dev qt6-base-private-dev qt6-base-dev-tools libqt6opengl6-dev qt6-tools-dev qt6-tools-dev-tools designer-qt6
  libx11-dev libx11-xcb-dev libgl-dev libegl-dev libwayland-dev libgl1-mesa-dri libglu1-mesa-dev libxkbcommon-dev
  libfontconfig-dev libfreetype-dev locales fonts-liberation2 fonts-urw-base35 fonts-dejavu-core
  libgtest-dev libbenchmark-dev libftgl-dev
  xvfb xauth x11-utils xdotool openbox weston qt6-wayland imagemagick xplanet-images poppler-utils desktop-file-utils
  appstream doxygen debootstrap
  clang libclang-rt-14-dev clang-format clang-tidy python3-fonttools
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
