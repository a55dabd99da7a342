#!/usr/bin/env bash
# Installs the Debian packages the game needs; every list of them is here, one per purpose.
# `setup.sh play`: building and playing the game (and making its package); `setup.sh` or
# `setup.sh test`: everything for the tests, the checks and the tools besides; `setup.sh web`: the
# browser build and its tests besides (scripts/web.sh calls it).
set -euo pipefail
play=(
  build-essential cmake pkg-config
  libsdl2-dev libpng-dev zlib1g-dev libcairo2-dev libfreetype-dev fonts-dejavu-core fonts-comfortaa fonts-mplus
)
test=(
  googletest libgtest-dev nlohmann-json3-dev
  clang-14 libclang-rt-14-dev clang-format
  xvfb x11-utils xdotool libx11-dev libxtst-dev sox openbox
  desktop-file-utils appstream lintian
  tesseract-ocr tesseract-ocr-jpn
)
web=(emscripten nodejs npm chromium dpkg-dev xz-utils python3)
case "${1:-test}" in
  play) pkgs=("${play[@]}") ;;
  test) pkgs=("${play[@]}" "${test[@]}") ;;
  web) pkgs=("${play[@]}" "${test[@]}" "${web[@]}") ;;
  *)
    echo "usage: $0 [play|test|web]" >&2
    exit 2
    ;;
esac
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# A Node.js from elsewhere brings its own npm and stands in for Debian's nodejs and npm.
if command -v node >/dev/null && command -v npm >/dev/null && [ ${#missing[@]} -gt 0 ]; then
  keep=()
  for p in "${missing[@]}"; do [ "$p" = nodejs ] || [ "$p" = npm ] || keep+=("$p"); done
  missing=(${keep[@]+"${keep[@]}"})
fi
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
