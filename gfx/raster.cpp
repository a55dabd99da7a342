// The fast sprite rasterizer. It gives exactly the pixels of rasterize_reference: the same
// placement and sampling, and the same integer blend, only computed four pixels at a time.
//
// The blend needs round(x / 255) of values below 65 535, which is (v + 1 + (v >> 8)) >> 8 with
// v = x + 127: exact in that range, and it fits 16-bit lanes.
#include "gfx/raster.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "gfx/sprite_source.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gfx {
namespace {

// Callers pass v = x + 127, so the result is round(x / 255). Example: x = 255 * 200 = 51000 gives
// v = 51127 and v >> 8 = 199, and (51127 + 1 + 199) >> 8 = 200.
constexpr std::uint32_t div255(std::uint32_t v) { return (v + 1u + (v >> 8)) >> 8; }

// A sprite's tint, unpacked once per draw. white marks the all-ones tint, whose modulation gives
// every texel back unchanged, so the multiply can be skipped.
struct Tint {
  std::uint32_t argb;
  std::uint32_t a, r, g, b;
  bool white;
  explicit Tint(std::uint32_t t)
      : argb(t), a(t >> 24), r((t >> 16) & 0xFFu), g((t >> 8) & 0xFFu), b(t & 0xFFu), white(t == 0xFFFFFFFFu) {}
};

// One texel over one pixel; the frame is always opaque, so the result is too.
inline std::uint32_t blend_px(std::uint32_t d, std::uint32_t t, const Tint& k) {
  std::uint32_t ta = t >> 24, tr = (t >> 16) & 0xFFu, tg = (t >> 8) & 0xFFu, tb = t & 0xFFu;
  if (!k.white) {
    ta = div255(ta * k.a + 127u);
    tr = div255(tr * k.r + 127u);
    tg = div255(tg * k.g + 127u);
    tb = div255(tb * k.b + 127u);
  }
  // A texel left clear by its tint changes nothing, as in the reference's early returns.
  if (ta == 0u) return d;
  const std::uint32_t ia = 255u - ta;
  const std::uint32_t r = div255(tr * ta + ((d >> 16) & 0xFFu) * ia + 127u);
  const std::uint32_t g = div255(tg * ta + ((d >> 8) & 0xFFu) * ia + 127u);
  const std::uint32_t b = div255(tb * ta + (d & 0xFFu) * ia + 127u);
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

#if defined(__SSE2__)
// SSE2 constants built once per sprite. _mm_set_epi16 lists lanes from the highest, so tint16
// repeats A R G B to put B in lane 0, as in the unpacked pixels.
struct Lanes {
  __m128i tint16, c127, c255, one, zero, alpha;
  explicit Lanes(const Tint& k)
      : tint16(_mm_set_epi16(static_cast<short>(k.a), static_cast<short>(k.r), static_cast<short>(k.g),
                             static_cast<short>(k.b), static_cast<short>(k.a), static_cast<short>(k.r),
                             static_cast<short>(k.g), static_cast<short>(k.b))),
        c127(_mm_set1_epi16(127)),
        c255(_mm_set1_epi16(255)),
        one(_mm_set1_epi16(1)),
        zero(_mm_setzero_si128()),
        alpha(_mm_set1_epi32(static_cast<int>(0xFF000000u))) {}
  // This fits in 16-bit lanes: the largest input, 255 * 255 + 127 = 65 152, grows only to 65 407
  // before the shift.
  __m128i div255(__m128i v) const {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
  }
  // Two pixels in 16-bit lanes (B G R A B G R A).
  __m128i blend_half(__m128i t, __m128i d, bool white) const {
    if (!white) t = div255(_mm_add_epi16(_mm_mullo_epi16(t, tint16), c127));
    // Copies each pixel's alpha lane over its four lanes, so alpha is also multiplied by itself;
    // blend4 overwrites that byte with 0xFF.
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(t, 0xFF), 0xFF);
    const __m128i ia = _mm_sub_epi16(c255, a);
    // No per-pixel clear test is needed: with a = 0 the sum is d * 255 + 127, which div255 turns
    // back into d.
    return div255(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(t, a), _mm_mullo_epi16(d, ia)), c127));
  }
  // Four texels over four pixels, skipping the all-clear and storing the all-opaque untinted.
  void blend4(std::uint32_t* dst, __m128i t, bool white) const {
    const __m128i ta = _mm_and_si128(t, alpha);
    // All four texel alphas are zero, so the group is left as it is.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(ta, zero)) == 0xFFFF) return;
    // Opaque untinted texels blend to themselves exactly, so they are stored whole.
    if (white && _mm_movemask_epi8(_mm_cmpeq_epi32(ta, alpha)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), t);
      return;
    }
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    // Bytes are widened to 16 bits with zeros: the low half carries pixels 0 and 1, the high half
    // pixels 2 and 3.
    const __m128i lo = blend_half(_mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi8(d, zero), white);
    const __m128i hi = blend_half(_mm_unpackhi_epi8(t, zero), _mm_unpackhi_epi8(d, zero), white);
    // The OR makes every alpha byte 0xFF after the lanes are packed back to bytes.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_or_si128(_mm_packus_epi16(lo, hi), alpha));
  }
};
#endif

void blend_row(std::uint32_t* dst, const std::uint32_t* src, int n, const Tint& k) {
  int i = 0;
#if defined(__SSE2__)
  const Lanes l(k);
  // Groups of four go first and the remainder one by one, so n = 7 gives one group and three
  // single pixels.
  for (; i + 4 <= n; i += 4) l.blend4(dst + i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), k.white);
#endif
  for (; i < n; ++i) dst[i] = blend_px(dst[i], src[i], k);
}

void draw_unscaled(const SpriteDraw& d, const Source& s, std::uint32_t* out) {
  // The position is rounded half up: x = 2.5 lands on 3, and x = -0.5 on 0.
  const int x0 = static_cast<int>(std::floor(d.x + 0.5f));
  const int y0 = static_cast<int>(std::floor(d.y + 0.5f));
  const int w = s.right - s.left, h = s.bottom - s.top;
  // Clips in sprite coordinates: x0 = -3 gives cx0 = 3, and x0 = 635 with w = 10 gives cx1 = 5.
  const int cx0 = std::max(0, -x0), cy0 = std::max(0, -y0);
  const int cx1 = std::min(w, kBackWidth - x0), cy1 = std::min(h, kBackHeight - y0);
  if (cx0 >= cx1 || cy0 >= cy1) return;
  const Tint k(d.tint);
  if (k.a == 0) return;
  const std::size_t tw = static_cast<std::size_t>(d.tex->width());
  const std::uint32_t* tex = d.tex->texels();
  for (int j = cy0; j < cy1; ++j) {
    const std::uint32_t* src = tex + static_cast<std::size_t>(s.top + j) * tw + s.left + cx0;
    std::uint32_t* dst = out + static_cast<std::size_t>(y0 + j) * kBackWidth + x0 + cx0;
    blend_row(dst, src, cx1 - cx0, k);
  }
}

// Working rows of the magnified draw, kept between frames so that drawing never allocates.
struct ScaledScratch {
  // For each output column: the two source columns it samples and the weight of the second, in
  // 256ths.
  std::array<int, kBackWidth> col0, col1, colw;
  // A source row filtered across, per pixel and channel (B G R A): texel * (256 - wu) + next * wu.
  std::array<std::array<std::uint16_t, kBackWidth * 4>, 2> across;
  std::array<int, 2> across_row{-1, -1};
};

// The weights add up to 256, so each channel's sum stays within 16 bits, at most 255 * 256 = 65
// 280.
void filter_across(const std::uint32_t* row, int px0, int px1, const ScaledScratch& s, std::uint16_t* out) {
  for (int px = px0; px < px1; ++px) {
    const std::size_t p = static_cast<std::size_t>(px);
    const std::uint32_t a = row[s.col0[p]], b = row[s.col1[p]];
    const std::uint32_t wu = static_cast<std::uint32_t>(s.colw[p]), iu = 256u - wu;
    for (int ch = 0; ch < 4; ++ch) {
      const int sh = ch * 8;
      out[p * 4 + static_cast<std::size_t>(ch)] =
          static_cast<std::uint16_t>(((a >> sh) & 0xFFu) * iu + ((b >> sh) & 0xFFu) * wu);
    }
  }
}

// Bilinear magnification, placed and weighted exactly as the reference does it. The filter is
// separable without rounding in between, so each source row is filtered across once and reused
// by every pixel row that samples it.
void draw_scaled(const SpriteDraw& d, const Source& s, std::uint32_t* out) {
  const float sx = d.scale_x, sy = d.scale_y;
  if (!(sx > 0.0f) || !(sy > 0.0f)) return;
  const double ox = static_cast<double>(d.x) * sx, oy = static_cast<double>(d.y) * sy;
  const int w = s.right - s.left, h = s.bottom - s.top;
  const double ex = ox + w * static_cast<double>(sx), ey = oy + h * static_cast<double>(sy);
  // Only pixels whose centres fall inside the sprite are drawn: ox = 10.2 gives px0 = ceil(9.7) =
  // 10, whose centre 10.5 lies inside.
  const int px0 = std::max(0, static_cast<int>(std::ceil(ox - 0.5))),
            px1 = std::min(kBackWidth, static_cast<int>(std::ceil(ex - 0.5)));
  const int py0 = std::max(0, static_cast<int>(std::ceil(oy - 0.5))),
            py1 = std::min(kBackHeight, static_cast<int>(std::ceil(ey - 0.5)));
  if (px0 >= px1 || py0 >= py1) return;
  const Tint k(d.tint);
  if (k.a == 0) return;
  thread_local ScaledScratch sc;
  for (int px = px0; px < px1; ++px) {
    // Maps the pixel centre to source texels. With sx = 2 and ox = 0, px = 0 gives fu = -0.25, i0
    // = -1 and weight 192, and both columns clamp to the first, so the edge repeats its texel.
    double fu = (px + 0.5 - ox) / sx - 0.5;
    int i0 = static_cast<int>(std::floor(fu));
    int wgt = static_cast<int>(std::lround((fu - i0) * 256.0));
    // A weight rounding to 256 means the next texel alone, so sampling moves on with weight 0.
    if (wgt == 256) {
      ++i0;
      wgt = 0;
    }
    const std::size_t p = static_cast<std::size_t>(px);
    sc.col0[p] = s.left + std::clamp(i0, 0, w - 1);
    sc.col1[p] = s.left + std::clamp(i0 + 1, 0, w - 1);
    sc.colw[p] = wgt;
  }
  sc.across_row = {-1, -1};  // the columns changed with this sprite
  const std::size_t tw = static_cast<std::size_t>(d.tex->width());
  const std::uint32_t* tex = d.tex->texels();
  // Serves a filtered row from whichever slot holds it. Otherwise it refills the slot not holding
  // keep, so a pixel row's two rows never evict each other. For example, with slots holding rows 5
  // and 6, a request for rows 6 and 7 puts 7 where 5 was.
  auto across = [&](int row, int keep) -> const std::uint16_t* {
    for (std::size_t i = 0; i < 2; ++i)
      if (sc.across_row[i] == row) return sc.across[i].data();
    const std::size_t slot = sc.across_row[0] == keep ? 1 : 0;
    sc.across_row[slot] = row;
    filter_across(tex + static_cast<std::size_t>(row) * tw, px0, px1, sc, sc.across[slot].data());
    return sc.across[slot].data();
  };
#if defined(__SSE2__)
  const Lanes l(k);
#endif
  for (int py = py0; py < py1; ++py) {
    double fv = (py + 0.5 - oy) / sy - 0.5;
    int j0 = static_cast<int>(std::floor(fv));
    int wv = static_cast<int>(std::lround((fv - j0) * 256.0));
    if (wv == 256) {
      ++j0;
      wv = 0;
    }
    // Rows are clamped to the source rectangle as columns are, so the last row repeats at the
    // bottom edge.
    const int r0 = s.top + std::clamp(j0, 0, h - 1), r1 = s.top + std::clamp(j0 + 1, 0, h - 1);
    const std::uint16_t* h0 = across(r0, r1);
    const std::uint16_t* h1 = across(r1, r0);
    std::uint32_t* dst = out + static_cast<std::size_t>(py) * kBackWidth;
    const std::uint32_t wd = static_cast<std::uint32_t>(wv), iv = 256u - wd;
    int px = px0;
#if defined(__SSE2__)
    const __m128i wiv = _mm_set1_epi16(static_cast<short>(iv)), wwv = _mm_set1_epi16(static_cast<short>(wd));
    const __m128i round = _mm_set1_epi32(32768);
    // Two pixels: (h0 * (256 - wv) + h1 * wv + 32768) >> 16 in 32-bit lanes.
    auto down2 = [&](int at) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h0 + at * 4));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h1 + at * 4));
      // mullo and mulhi give the low and high halves of each 32-bit product; unpacking them
      // together rebuilds the full values.
      const __m128i alo = _mm_mullo_epi16(a, wiv), ahi = _mm_mulhi_epu16(a, wiv);
      const __m128i blo = _mm_mullo_epi16(b, wwv), bhi = _mm_mulhi_epu16(b, wwv);
      const __m128i s0 =
          _mm_add_epi32(_mm_add_epi32(_mm_unpacklo_epi16(alo, ahi), _mm_unpacklo_epi16(blo, bhi)), round);
      const __m128i s1 =
          _mm_add_epi32(_mm_add_epi32(_mm_unpackhi_epi16(alo, ahi), _mm_unpackhi_epi16(blo, bhi)), round);
      // Each sum is at most 65 280 * 256 + 32 768, so after the shift every lane is at most 255
      // and the signed pack never saturates.
      return _mm_packs_epi32(_mm_srli_epi32(s0, 16), _mm_srli_epi32(s1, 16));
    };
    for (; px + 4 <= px1; px += 4) l.blend4(dst + px, _mm_packus_epi16(down2(px), down2(px + 2)), k.white);
#endif
    for (; px < px1; ++px) {
      const std::size_t p = static_cast<std::size_t>(px) * 4;
      std::uint32_t t = 0;
      // The separable filter in scalar form. With no rounding between the two passes, this equals
      // the reference's four-weight sum exactly.
      for (std::size_t ch = 0; ch < 4; ++ch) t |= ((h0[p + ch] * iv + h1[p + ch] * wd + 32768u) >> 16) << (ch * 8);
      dst[px] = blend_px(dst[px], t, k);
    }
  }
}

}  // namespace

void rasterize(std::uint32_t clear, const SpriteDraw* draws, std::size_t count, std::uint32_t* out) {
  // The clear colour is forced opaque. Sprites then go over it in array order, and any sprite
  // without a source rectangle is skipped.
  std::fill(out, out + static_cast<std::size_t>(kBackWidth) * kBackHeight, clear | 0xFF000000u);
  for (std::size_t i = 0; i < count; ++i) {
    const SpriteDraw& d = draws[i];
    Source s{};
    if (!source_rect(d, &s)) continue;
    // Only an exact scale of 1 on both axes takes the unscaled path; any other scale goes through
    // bilinear sampling.
    if (d.scale_x == 1.0f && d.scale_y == 1.0f)
      draw_unscaled(d, s, out);
    else
      draw_scaled(d, s, out);
  }
}

}  // namespace gfx
