#!/usr/bin/env bash
# The browser version: installs what it needs, builds libpng and zlib from Debian's source
# packages with emcc, builds the game to WebAssembly and writes the static folder build-web/
# (index.html and the page's scripts, mokurin.js, mokurin.wasm, data/ in packages, the web app
# manifest with its icons, and the service worker that keeps it all for offline play).
#
#   bash scripts/web.sh            set up and build build-web/
#   bash scripts/web.sh serve      build, then serve build-web/ on 127.0.0.1 (PORT, default 8080)
#   bash scripts/web.sh setup      only install the packages (build and browser tests)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/apt_sources.sh
root=$PWD
out=$root/build-web
deps=$out/deps
native=${MOKURIN_NATIVE_BUILD:-$root/build}

setup() {
  bash scripts/setup.sh web  # the browser build's packages, and the native build's (it draws data/)
  # The browser tests' driver, at the version the lock file names, inside the project.
  if ! node -e 'const fs = require("fs"), lock = require("./tests/web/package-lock.json");
      const have = JSON.parse(fs.readFileSync("tests/web/node_modules/playwright-core/package.json"));
      process.exit(have.version === lock.packages["node_modules/playwright-core"].version ? 0 : 1)' 2>/dev/null; then
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
  fi
}

# The host's own package sources, as source-package lines, in a private apt configuration: the
# system's apt set-up is left as it is.
apt_private() {
  local apt=$deps/apt
  mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
  : >"$apt/sources.list"
  rm -f "$apt/sources.list.d/host.sources"  # written by earlier versions of this script
  apt_sources --options | sed 's/^/deb-src /' | sort -u >"$apt/sources.list.d/host.list"
  apt_opts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "APT::Sandbox::User=$(id -un)"
    -o "Debug::NoLocking=true")
  apt-get "${apt_opts[@]}" update -qq
}

# Downloads and unpacks a source package: the version the native build links if the sources
# still offer it, else the newest one that downloads (a mirror may list a version it lacks).
source_package() {
  local src=$1 binary=$2 dir=$3 v
  [ -d "$deps/src/$dir" ] && return 0
  mkdir -p "$deps/src"
  local versions=()
  v=$(dpkg-query -W -f='${source:Version}' "$binary" 2>/dev/null || true)
  [ -n "$v" ] && versions+=("$v")
  mapfile -t -O ${#versions[@]} versions < <(apt-cache "${apt_opts[@]}" showsrc "$src" |
    sed -n 's/^Version: //p' | sort -u | sort -r -V)
  for v in "${versions[@]}"; do
    if (cd "$deps/src" && apt-get "${apt_opts[@]}" source -qq --download-only "$src=$v" >/dev/null 2>&1); then
      echo "== $src $v from the host's package sources"
      (cd "$deps/src" && dpkg-source --no-check -x "${src}_${v#*:}.dsc" "$dir" >/dev/null)
      return 0
    fi
  done
  echo "web.sh: no version of the source package $src could be downloaded" >&2
  return 1
}

build_deps() {
  local prefix=$deps/prefix
  [ -f "$prefix/lib/libpng.a" ] && [ -f "$prefix/lib/libz.a" ] && return 0
  apt_private
  source_package zlib zlib1g zlib
  source_package libpng1.6 libpng16-16 libpng
  mkdir -p "$prefix/include" "$prefix/lib" "$deps/obj/zlib" "$deps/obj/libpng"
  local cflags=(-O2 -msimd128) f
  echo "== zlib with emcc"
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
    emcc "${cflags[@]}" -DZ_HAVE_UNISTD_H -c "$deps/src/zlib/$f.c" -o "$deps/obj/zlib/$f.o"
  done
  emar rcs "$prefix/lib/libz.a" "$deps"/obj/zlib/*.o
  cp "$deps/src/zlib/zlib.h" "$deps/src/zlib/zconf.h" "$prefix/include/"
  echo "== libpng with emcc"
  cp "$deps/src/libpng/scripts/pnglibconf.h.prebuilt" "$deps/src/libpng/pnglibconf.h"
  for f in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans pngwio pngwrite pngwtran pngwutil; do
    emcc "${cflags[@]}" -I"$prefix/include" -c "$deps/src/libpng/$f.c" -o "$deps/obj/libpng/$f.o"
  done
  emar rcs "$prefix/lib/libpng.a" "$deps"/obj/libpng/*.o
  cp "$deps/src/libpng/png.h" "$deps/src/libpng/pngconf.h" "$deps/src/libpng/pnglibconf.h" "$prefix/include/"
}

build() {
  setup
  # Debian's emcc finds Debian's acorn only through NODE_PATH when another Node.js is installed.
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
  build_deps
  echo "== data/, the icons and the web's music (native build in $native)"
  [ -f "$native/CMakeCache.txt" ] || cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$native" -j"$(nproc)" --target mokurin-assets mokurin-web-assets
  "$native/mokurin-web-assets" "$native/data" "$out/cmake/web-assets"
  echo "== the game with emcc"
  emcmake cmake -S . -B "$out/cmake" -DCMAKE_BUILD_TYPE=MinSizeRel -DMOKURIN_WEB_DEPS="$deps/prefix" \
    -DMOKURIN_WEB_OUT="$out" ${MOKURIN_WEB_CMAKE_FLAGS:-} >/dev/null
  cmake --build "$out/cmake" -j"$(nproc)"
  echo "== the page, data/ in packages, the offline cache's list"
  node web/pack.mjs "$out" "$native/data" "$out/cmake/web-assets"
  echo "== build-web/ is ready: $(du -sh --exclude=deps --exclude=cmake "$out" | cut -f1)"
}

case ${1:-build} in
  setup) setup ;;
  build) build ;;
  serve)
    build
    echo "== http://127.0.0.1:${PORT:-8080}/ (Ctrl-C stops)"
    exec node web/serve.mjs "$out" "${PORT:-8080}"
    ;;
  *)
    echo "usage: bash scripts/web.sh [build|serve|setup]" >&2
    exit 2
    ;;
esac
