#!/usr/bin/env bash
# Installs every Debian package that building, playing and testing the game needs.
set -euo pipefail
pkgs=(
  build-essential cmake pkg-config git
  libsdl2-dev libpng-dev zlib1g-dev libcairo2-dev libfreetype-dev fonts-dejavu-core fonts-comfortaa fonts-mplus
  googletest libgtest-dev nlohmann-json3-dev
  clang-14 libclang-rt-14-dev clang-format
  xvfb x11-utils xdotool libx11-dev libxtst-dev desktop-file-utils sox openbox
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
