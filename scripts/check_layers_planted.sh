#!/usr/bin/env bash
# Shows that the layer check cannot be fooled: plants each known way around it in a copy of the
# tree and expects the check to fail on it. For an include, the planted file is also preprocessed
# as the build would (dependency file and all) and the check of what the compiler read must fail
# too. Prints one line per case; fails if any case gets through.
set -euo pipefail
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sdl_flags=$(pkg-config --cflags sdl2)

fresh_copy() {
  rm -rf "$tmp/tree" "$tmp/build"
  mkdir -p "$tmp/tree"
  git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$tmp/tree" 2>/dev/null || true
  git -C "$tmp/tree" init -q
  git -C "$tmp/tree" add -A
}

# plant NAME FILE TEXT [FILE2 TEXT2]: writes the files in the copy, then runs both checks on it
# (what the compiler read: of FILE, when it is a .cpp).
through=0
plant() {
  local name=$1 file=$2 layer
  fresh_copy
  shift
  while [ $# -ge 2 ]; do
    mkdir -p "$tmp/tree/$(dirname "$1")"
    printf '%b\n' "$2" >>"$tmp/tree/$1"
    shift 2
  done
  git -C "$tmp/tree" add -A
  local text_check=passed deps_check="not compiled"
  bash "$tmp/tree/scripts/check_layers.sh" >/dev/null 2>&1 || text_check=failed
  case $file in
    *.cpp)
      layer=${file%%/*}
      local obj=$tmp/build/$layer/CMakeFiles/mokurin_$layer.dir
      mkdir -p "$obj"
      : >"$tmp/build/CMakeCache.txt"
      if g++ -std=c++20 -E -I"$tmp/tree" $sdl_flags -MD -MF "$obj/$(basename "$file").o.d" \
        -MT "$obj/$(basename "$file").o" "$tmp/tree/$file" -o /dev/null 2>/dev/null; then
        deps_check=passed
        bash "$tmp/tree/scripts/check_layers.sh" --deps "$tmp/build" >/dev/null 2>&1 || deps_check=failed
      else
        deps_check="does not compile"
      fi
      ;;
  esac
  printf '%-44s source check: %-7s what the compiler read: %s\n' "$name" "$text_check" "$deps_check"
  [ "$text_check" = failed ] || [ "$deps_check" = failed ] || [ "$deps_check" = "does not compile" ] || through=1
  [ "$deps_check" != passed ] || through=1
}

plant "<render/render.h> in game/" game/planted.cpp '#include <render/render.h>'
plant "# include \"app/winmain.h\" in game/" game/planted.cpp '# include "app/winmain.h"'
plant "\"game/../app/winmain.h\" in game/" game/planted.cpp '#include "game/../app/winmain.h"'
plant "an include through a macro in game/" game/planted.cpp '#define WHERE "app/winmain.h"\n#include WHERE'
plant "a .hpp in game/ that includes render/" game/planted.cpp '#include "game/planted.hpp"' \
  game/planted.hpp '#include "render/render.h"'
plant "a .hpp in game/, not included" game/planted.hpp '#include "render/render.h"'
plant "an .inl in render/ that includes app/" render/planted.inl '#include "app/winmain.h"'
plant "a new folder with C++" extra/planted.cpp 'int planted() { return 0; }'
plant "<X11/Xlib.h> in game/" game/planted.cpp '#include <X11/Xlib.h>'
plant "<SDL.h> in render/" render/planted.cpp '#include <SDL.h>'
plant "<emscripten/emscripten.h> in gfx/" gfx/planted.h '#include <emscripten/emscripten.h>'
plant "web/ including tools/" web/planted.cpp '#include "tools/formats/png_write.h"'
if [ $through -ne 0 ]; then
  echo "a planted case got past the layer check" >&2
  exit 1
fi
echo "every planted case fails the layer check"
