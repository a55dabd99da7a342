#!/usr/bin/env bash
# Sets up, builds the game and its data (nothing else) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh play
# A new build folder leaves the tests out (their packages come with scripts/test.sh); one the
# test command made keeps them configured, but only the game and its data are built here.
tests=()
[ -f build/CMakeCache.txt ] || tests=(-DMOKURIN_TESTS=OFF)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${tests[@]}" >/dev/null
cmake --build build -j"$(nproc)" --target mokurin mokurin-assets
cd build && exec ./mokurin
