// The straightforward rasterizer, kept as the yardstick for the fast one: every pixel by the
// documented blend, one at a time.
#include <algorithm>
#include <array>
#include <cmath>

#include "gfx/raster.h"
#include "gfx/sprite_source.h"

namespace gfx {
namespace {

// The product of two bytes in 255ths, rounded to nearest: (200 * 128 + 127) / 255 = 100.
inline std::uint32_t mul255(std::uint32_t a, std::uint32_t b) { return (a * b + 127u) / 255u; }

// Composites a straight-alpha source over the frame, ignoring the frame's own alpha and giving an
// opaque result; with a = 0, dst comes back untouched.
inline std::uint32_t over(std::uint32_t dst, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  if (a == 0) return dst;
  std::uint32_t ia = 255u - a;
  std::uint32_t dr = (dst >> 16) & 0xFFu, dg = (dst >> 8) & 0xFFu, db = dst & 0xFFu;
  std::uint32_t orr = (r * a + dr * ia + 127u) / 255u;
  std::uint32_t og = (g * a + dg * ia + 127u) / 255u;
  std::uint32_t ob = (b * a + db * ia + 127u) / 255u;
  return 0xFF000000u | (orr << 16) | (og << 8) | ob;
}

// Scales the texel's channels by the tint's and its alpha by the tint alpha, then composites; a
// combined alpha of 0 draws nothing.
inline std::uint32_t modulate_blend(std::uint32_t dst, std::uint32_t t, std::uint32_t kr, std::uint32_t kg,
                                    std::uint32_t kb, std::uint32_t ka) {
  std::uint32_t a = mul255(t >> 24, ka);
  if (a == 0) return dst;
  return over(dst, mul255((t >> 16) & 0xFFu, kr), mul255((t >> 8) & 0xFFu, kg), mul255(t & 0xFFu, kb), a);
}

void draw_unscaled(const SpriteDraw& d, const Source& s, std::uint32_t* out) {
  const int x0 = static_cast<int>(std::floor(d.x + 0.5f));
  const int y0 = static_cast<int>(std::floor(d.y + 0.5f));
  const int w = s.right - s.left, h = s.bottom - s.top;
  const int cx0 = std::max(0, -x0), cy0 = std::max(0, -y0);
  const int cx1 = std::min(w, kBackWidth - x0), cy1 = std::min(h, kBackHeight - y0);
  if (cx0 >= cx1 || cy0 >= cy1) return;
  const std::uint32_t ka = d.tint >> 24, kr = (d.tint >> 16) & 0xFFu, kg = (d.tint >> 8) & 0xFFu, kb = d.tint & 0xFFu;
  // A tint alpha of 0 makes every combined alpha 0, so the sprite is skipped.
  if (ka == 0) return;
  const int tw = d.tex->width();
  const std::uint32_t* tex = d.tex->texels();
  // An all-ones tint changes no channel, since (c * 255 + 127) / 255 = c, so the multiply is
  // skipped, and an opaque texel is copied just as over would produce it.
  const bool white = d.tint == 0xFFFFFFFFu;
  for (int j = cy0; j < cy1; ++j) {
    // Rows start at the sprite's column 0, and the cx0..cx1 loop does the clipping on both src and
    // dst.
    const std::uint32_t* src = tex + static_cast<std::size_t>(s.top + j) * static_cast<std::size_t>(tw) + s.left;
    std::uint32_t* dst = out + static_cast<std::size_t>(y0 + j) * kBackWidth + x0;
    if (white) {
      for (int i = cx0; i < cx1; ++i) {
        std::uint32_t t = src[i];
        std::uint32_t a = t >> 24;
        if (a == 255u)
          dst[i] = t;
        else if (a != 0u)
          dst[i] = over(dst[i], (t >> 16) & 0xFFu, (t >> 8) & 0xFFu, t & 0xFFu, a);
      }
    } else {
      for (int i = cx0; i < cx1; ++i) dst[i] = modulate_blend(dst[i], src[i], kr, kg, kb, ka);
    }
  }
}

// Bilinear magnification; weights in 1/256 steps, coordinates clamped to the source rectangle.
void draw_scaled(const SpriteDraw& d, const Source& s, std::uint32_t* out) {
  const float sx = d.scale_x, sy = d.scale_y;
  if (!(sx > 0.0f) || !(sy > 0.0f)) return;
  const double ox = static_cast<double>(d.x) * sx, oy = static_cast<double>(d.y) * sy;
  const int w = s.right - s.left, h = s.bottom - s.top;
  const double ex = ox + w * static_cast<double>(sx), ey = oy + h * static_cast<double>(sy);
  // Pixels whose centres lie inside the sprite.
  const int px0 = std::max(0, static_cast<int>(std::ceil(ox - 0.5))),
            px1 = std::min(kBackWidth, static_cast<int>(std::ceil(ex - 0.5)));
  const int py0 = std::max(0, static_cast<int>(std::ceil(oy - 0.5))),
            py1 = std::min(kBackHeight, static_cast<int>(std::ceil(ey - 0.5)));
  if (px0 >= px1 || py0 >= py1) return;
  // Static column tables, one entry per back-buffer column, refilled for every scaled sprite.
  static std::array<int, kBackWidth> col0, col1, colw;
  for (int px = px0; px < px1; ++px) {
    // The source coordinate of the pixel centre. A weight that rounds to 256 moves to the next
    // texel with weight 0.
    double fu = (px + 0.5 - ox) / sx - 0.5;
    int i0 = static_cast<int>(std::floor(fu));
    int wgt = static_cast<int>(std::lround((fu - i0) * 256.0));
    if (wgt == 256) {
      ++i0;
      wgt = 0;
    }
    // Columns are clamped into the source rectangle, so edge texels repeat instead of sampling
    // outside it.
    col0[static_cast<size_t>(px)] = s.left + std::clamp(i0, 0, w - 1);
    col1[static_cast<size_t>(px)] = s.left + std::clamp(i0 + 1, 0, w - 1);
    colw[static_cast<size_t>(px)] = wgt;
  }
  const std::uint32_t ka = d.tint >> 24, kr = (d.tint >> 16) & 0xFFu, kg = (d.tint >> 8) & 0xFFu, kb = d.tint & 0xFFu;
  const int tw = d.tex->width();
  const std::uint32_t* tex = d.tex->texels();
  for (int py = py0; py < py1; ++py) {
    double fv = (py + 0.5 - oy) / sy - 0.5;
    int j0 = static_cast<int>(std::floor(fv));
    int wv = static_cast<int>(std::lround((fv - j0) * 256.0));
    if (wv == 256) {
      ++j0;
      wv = 0;
    }
    const std::uint32_t* r0 = tex + static_cast<std::size_t>(s.top + std::clamp(j0, 0, h - 1)) * tw;
    const std::uint32_t* r1 = tex + static_cast<std::size_t>(s.top + std::clamp(j0 + 1, 0, h - 1)) * tw;
    std::uint32_t* dst = out + static_cast<std::size_t>(py) * kBackWidth;
    for (int px = px0; px < px1; ++px) {
      const size_t p = static_cast<size_t>(px);
      const std::uint32_t a = r0[col0[p]], b = r0[col1[p]], c = r1[col0[p]], e = r1[col1[p]];
      const std::uint32_t wu = static_cast<std::uint32_t>(colw[p]), wvv = static_cast<std::uint32_t>(wv);
      // The four weights always add up to 65 536: wu = 64 and wv = 128 give 24 576 + 8 192 + 24
      // 576 + 8 192.
      const std::uint32_t w00 = (256u - wu) * (256u - wvv), w01 = wu * (256u - wvv), w10 = (256u - wu) * wvv,
                          w11 = wu * wvv;
      std::uint32_t t = 0;
      for (int sh = 0; sh < 32; sh += 8) {
        // Adding 32 768 before the shift by 16 rounds to nearest; the largest sum, 255 * 65 536 +
        // 32 768, fits in 32 bits.
        std::uint32_t v = (((a >> sh) & 0xFFu) * w00 + ((b >> sh) & 0xFFu) * w01 + ((c >> sh) & 0xFFu) * w10 +
                           ((e >> sh) & 0xFFu) * w11 + 32768u) >>
                          16;
        t |= v << sh;
      }
      // The filtered texel is then tinted and blended like an unscaled one, with no white
      // shortcut.
      dst[px] = modulate_blend(dst[px], t, kr, kg, kb, ka);
    }
  }
}

}  // namespace

// Unpacks the tint into modulate_blend's r, g, b, a order.
std::uint32_t blend_texel(std::uint32_t dst, std::uint32_t texel, std::uint32_t tint) {
  return modulate_blend(dst, texel, (tint >> 16) & 0xFFu, (tint >> 8) & 0xFFu, tint & 0xFFu, tint >> 24);
}

void rasterize_reference(std::uint32_t clear, const SpriteDraw* draws, std::size_t count, std::uint32_t* out) {
  // Follows the same sequence as rasterize: an opaque clear, then each drawable sprite in array
  // order, drawn unscaled only at a scale of exactly 1.
  std::fill(out, out + static_cast<std::size_t>(kBackWidth) * kBackHeight, clear | 0xFF000000u);
  for (std::size_t i = 0; i < count; ++i) {
    const SpriteDraw& d = draws[i];
    Source s{};
    if (!source_rect(d, &s)) continue;
    if (d.scale_x == 1.0f && d.scale_y == 1.0f)
      draw_unscaled(d, s, out);
    else
      draw_scaled(d, s, out);
  }
}

}  // namespace gfx
