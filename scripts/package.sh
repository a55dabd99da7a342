#!/usr/bin/env bash
# Builds the Debian package build/mokurin_VERSION_ARCH.deb: the game and its data built in
# build/package with Debian's hardening flags, laid out as Debian's games are and packed by
# CPack's DEB generator (Depends from dpkg-shlibdeps). scripts/check_package.sh checks it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh play
tree=build/package
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# The same bytes from any clone at any time: every time stamp is the last commit's (CPack's members
# and their files), dpkg-buildflags maps the work tree's path to "." in the binaries, and the
# members are packed in a fixed order (scripts/check_reproducible.sh builds it twice to see).
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || stat -c %Y CMakeLists.txt)}
export SOURCE_DATE_EPOCH
cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr -DMOKURIN_TESTS=OFF \
  -DMOKURIN_DEBIAN_LAYOUT=ON -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$tree" -j"$(nproc)"
rm -f "$tree"/cpack/*.deb build/mokurin_*.deb
(cd "$tree" && cpack -G DEB >/dev/null)
cp "$tree"/cpack/mokurin_*.deb build/
ls build/mokurin_*.deb
