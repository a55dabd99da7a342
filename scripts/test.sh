#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
bash scripts/web.sh setup  # emscripten, Chromium, Node.js and the browser tests' driver
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOKURIN_TESTS=ON ${MOKURIN_CMAKE_FLAGS:-} >/dev/null
cmake --build build -j"$(nproc)"
# The browser build the web tests load, from the same data/ (it uses build/ for the assets).
MOKURIN_WEB_CMAKE_FLAGS="${MOKURIN_CMAKE_FLAGS:-}" bash scripts/web.sh build
cd build && ctest --output-on-failure -j"$(nproc)"
