#!/usr/bin/env bash
# Fails on an include that runs against the layers (a folder includes only the folders below it,
# and the vendored libraries of third_party/; see HACKING.md) and on SDL included outside the SDL backend's files.
set -euo pipefail
cd "$(dirname "$0")/.."

# folder: the project headers it may include (a folder, or one header).
declare -A allowed=(
  [platform]="platform/"
  [gfx]="platform/ gfx/"
  [audio]="platform/ audio/"
  [game]="platform/ game/ audio/cues.h"
  [render]="platform/ game/ render/ gfx/device.h gfx/d3d9.h"
  [app]="platform/ gfx/ audio/ game/ render/ app/"
)
sdl_files="platform/window_sdl.cpp platform/window_x11.cpp platform/gamepad_sdl.cpp gfx/output_sdl.cpp audio/output_sdl.cpp"

bad=0
for folder in "${!allowed[@]}"; do
  while IFS=: read -r file line text; do
    target=$(sed -E 's/.*#include[[:space:]]*"([^"]+)".*/\1/' <<<"$text")
    ok=0
    # Vendored libraries under third_party/ sit below every layer.
    if [[ "$target" != */* ]] && compgen -G "third_party/*/$target" >/dev/null; then ok=1; fi
    for a in ${allowed[$folder]}; do
      if [[ "$a" == */ && "$target" == "$a"* ]] || [[ "$target" == "$a" ]]; then ok=1; fi
    done
    if [ $ok -eq 0 ]; then
      echo "$file:$line: $folder/ may not include \"$target\"" >&2
      bad=1
    fi
  done < <(git ls-files "$folder" | grep -E '\.(cpp|h)$' | xargs -r grep -nHE '#include[[:space:]]*"' || true)
  while IFS=: read -r file line text; do
    if [[ " $sdl_files " != *" $file "* ]]; then
      echo "$file:$line: SDL is included only by the SDL backend's files ($sdl_files)" >&2
      bad=1
    fi
  done < <(git ls-files "$folder" | grep -E '\.(cpp|h)$' | xargs -r grep -nHE '#include[[:space:]]*[<"]SDL' || true)
done
if [ $bad -ne 0 ]; then
  echo "layer check failed" >&2
  exit 1
fi
echo "layers: every include runs down the table"
