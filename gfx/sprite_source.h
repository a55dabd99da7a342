// The part of a texture a sprite takes its texels from: its source rectangle, or the whole
// texture, clipped to the texture. Both rasterizers cut sprites by the same rule.
#pragma once
#include <algorithm>

#include "gfx/d3d9.h"

namespace gfx {
struct Source {
  int left, top, right, bottom;
};

// False when nothing of the texture is left to draw (no texture, or an empty rectangle).
inline bool source_rect(const SpriteDraw& d, Source* s) {
  if (!d.tex) return false;
  Source r{0, 0, d.tex->width(), d.tex->height()};
  if (d.has_src) r = {d.src.left, d.src.top, d.src.right, d.src.bottom};
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, d.tex->width());
  r.bottom = std::min(r.bottom, d.tex->height());
  if (r.right <= r.left || r.bottom <= r.top) return false;
  *s = r;
  return true;
}
}  // namespace gfx
