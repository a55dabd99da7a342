// The sprite rasterizer against the documented blend: texel x tint per channel, then blended
// over the frame by the resulting alpha, in draw order.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/raster.h"

namespace {
struct Tex : IDirect3DTexture9 {
  Tex(int w, int h) : IDirect3DTexture9(w, h, "test") {}
  ~Tex() override = default;
};

SpriteDraw sprite(const IDirect3DTexture9* t, float x, float y, std::uint32_t tint, float scale = 1.0f) {
  SpriteDraw d{};
  d.tex = t;
  d.x = x;
  d.y = y;
  d.tint = tint;
  d.scale_x = d.scale_y = scale;
  return d;
}

std::uint32_t at(const std::vector<std::uint32_t>& fb, int x, int y) { return fb[static_cast<size_t>(y * 640 + x)]; }
}  // namespace

TEST(Raster, BlendFormulaMatchesReference) {
  struct Case {
    std::uint32_t dst, texel, tint, expect;
  } cases[] = {
      {0xFF0000FF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},  // opaque white over blue
      {0xFF0000FF, 0x00000000, 0xFFFFFFFF, 0xFF0000FF},  // keyed texel leaves the frame
      {0xFF000000, 0xFFFFFFFF, 0x37FFFFFF, 0xFF373737},  // 22 % white over black
      {0xFFFFFFFF, 0xFFFFFFFF, 0xB4FF0000, 0xFFFF4B4B},  // red mark tint over white
      {0xFF808080, 0xFFFFFFFF, 0x50000000, 0xFF585858},  // dimming layer
  };
  for (const Case& c : cases) EXPECT_EQ(gfx::blend_texel(c.dst, c.texel, c.tint), c.expect) << std::hex << c.expect;
}

TEST(Raster, ClearsThenComposesInDrawOrderWithSourceRectangles) {
  Tex* t = new Tex(4, 2);
  t->texels()[0] = 0xFFFF0000;
  t->texels()[1] = 0xFF00FF00;
  t->texels()[4] = 0xFF0000FF;
  t->texels()[5] = 0x00000000;
  SpriteDraw a = sprite(t, 10, 20, 0xFFFFFFFF);
  a.has_src = true;
  a.src = {0, 0, 2, 2};
  SpriteDraw b = sprite(t, 11, 20, 0xFFFFFFFF);  // overlaps a's right column
  b.has_src = true;
  b.src = {0, 0, 1, 1};
  SpriteDraw empty = sprite(t, 0, 0, 0xFFFFFFFF);
  empty.has_src = true;
  empty.src = {5, 0, 5, 2};
  std::vector<SpriteDraw> draws = {a, b, empty};
  std::vector<std::uint32_t> fb(640 * 480);
  gfx::rasterize(0xFF0000FF, draws.data(), draws.size(), fb.data());
  EXPECT_EQ(at(fb, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(at(fb, 10, 20), 0xFFFF0000u);
  EXPECT_EQ(at(fb, 11, 20), 0xFFFF0000u);  // b drawn over a
  EXPECT_EQ(at(fb, 10, 21), 0xFF0000FFu);
  EXPECT_EQ(at(fb, 11, 21), 0xFF0000FFu);  // transparent texel shows the clear
  EXPECT_EQ(at(fb, 12, 20), 0xFF0000FFu);
  t->Release();
}

TEST(Raster, SpritesAreClippedAtTheEdges) {
  Tex* t = new Tex(8, 8);
  std::fill(t->texels(), t->texels() + 64, 0xFFFFFFFF);
  std::vector<SpriteDraw> draws = {sprite(t, -4, -4, 0xFFFFFFFF), sprite(t, 636, 476, 0xFFFFFFFF)};
  std::vector<std::uint32_t> fb(640 * 480);
  gfx::rasterize(0xFF000000, draws.data(), draws.size(), fb.data());
  EXPECT_EQ(at(fb, 3, 3), 0xFFFFFFFFu);
  EXPECT_EQ(at(fb, 4, 4), 0xFF000000u);
  EXPECT_EQ(at(fb, 639, 479), 0xFFFFFFFFu);
  EXPECT_EQ(at(fb, 635, 479), 0xFF000000u);
  t->Release();
}

TEST(Raster, MagnifiedPictureCoversItsScaledAreaWithLinearFiltering) {
  // The question picture: 127 x 128 texels at scale 3.8 cover 482.6 x 486.4 pixels.
  Tex* t = new Tex(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) t->texels()[y * 128 + x] = x < 64 ? 0xFF000000u : 0xFFFFFFFFu;
  SpriteDraw d = sprite(t, 0, 0, 0xFFFFFFFF, 3.8f);
  d.has_src = true;
  d.src = {0, 0, 127, 128};
  std::vector<std::uint32_t> fb(640 * 480);
  gfx::rasterize(0xFF0000FF, &d, 1, fb.data());
  EXPECT_EQ(at(fb, 482, 100), 0xFFFFFFFFu);
  EXPECT_EQ(at(fb, 483, 100), 0xFF0000FFu);  // beyond 482.6
  EXPECT_EQ(at(fb, 100, 479), 0xFF000000u);  // the picture reaches past the bottom
  EXPECT_EQ(at(fb, 0, 0), 0xFF000000u);
  // Around the edge between texel 63 and 64 (at 243.2 px) the filter gives a grey ramp.
  std::uint32_t mid = at(fb, 243, 10) & 0xFF;
  EXPECT_GT(mid, 0u);
  EXPECT_LT(mid, 255u);
  EXPECT_LE(at(fb, 241, 10) & 0xFF, mid);
  EXPECT_GE(at(fb, 245, 10) & 0xFF, mid);
  t->Release();
}
