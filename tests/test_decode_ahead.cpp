// Texture files decoded ahead on another thread: the loader takes the picture over instead of
// decoding the file again, and gets exactly what it would have decoded itself.
#include <gtest/gtest.h>

#include "gfx/d3d9_hooks.h"
#include "gfx/image_load.h"
#include "tests/testkit/fixtures.h"
#include "tests/testkit/headless_device.h"

namespace {
class DecodeAhead : public testkit::HeadlessDevice {
 protected:
  void SetUp() override {
    testkit::HeadlessDevice::SetUp();
    // A picture with keyed texels and one a step away from the key.
    for (int i = 0; i < 64 * 32; ++i)
      px_.push_back(i % 7 == 0    ? 0xFFFF00FFu
                    : i % 11 == 0 ? 0xFFFE00FFu
                                  : 0xFF000000u | static_cast<std::uint32_t>(i * 40503u));
    testkit::write_png(path("a.png"), 64, 32, px_);
  }
  std::vector<std::uint32_t> texels(IDirect3DTexture9* t) {
    return {t->texels(), t->texels() + static_cast<size_t>(t->width()) * static_cast<size_t>(t->height())};
  }
  std::vector<std::uint32_t> px_;
};
}  // namespace

TEST_F(DecodeAhead, LoaderTakesThePictureOverAndGetsWhatItWouldHaveDecoded) {
  // Texture of the picture's size (taken over whole) and a larger one (placed at the top-left).
  for (UINT w : {64u, 128u}) {
    IDirect3DTexture9* plain = load("a.png", w, 64);
    ASSERT_NE(plain, nullptr);
    const int before = gfx::images_decoded();
    IDirect3DTexture9* ahead = nullptr;
    {
      gfx::DecodeAhead decoding(path("a.png").c_str(), w, 64);
      ahead = load("a.png", w, 64);
    }
    ASSERT_NE(ahead, nullptr);
    EXPECT_EQ(gfx::images_decoded() - before, 1) << "decoded once, on the other thread";
    EXPECT_EQ(ahead->width(), static_cast<int>(w));
    EXPECT_EQ(texels(ahead), texels(plain)) << "width " << w;
    EXPECT_EQ(ahead->texels()[0], 0u) << "keyed texel made transparent";
    plain->Release();
    ahead->Release();
  }
}

TEST_F(DecodeAhead, OtherFilesAndSizesAreDecodedInTurnAndAnUnusedDecodeIsDropped) {
  testkit::write_png(path("b.png"), 64, 32, px_);
  const int before = gfx::images_decoded();
  {
    gfx::DecodeAhead decoding(path("a.png").c_str(), 64, 64);
    IDirect3DTexture9* other = load("b.png", 64, 64);    // another file
    IDirect3DTexture9* smaller = load("a.png", 32, 64);  // the same file, kept narrower
    ASSERT_NE(other, nullptr);
    ASSERT_NE(smaller, nullptr);
    EXPECT_EQ(smaller->width(), 32);
    EXPECT_EQ(smaller->texels()[1], px_[1]);
    other->Release();
    smaller->Release();
  }  // the decode nobody took ends here
  EXPECT_EQ(gfx::images_decoded() - before, 3);
}

TEST_F(DecodeAhead, AMissingFileLeavesTheSlotEmptyAsWithoutDecodingAhead) {
  gfx::DecodeAhead decoding(path("missing.png").c_str(), 64, 64);
  EXPECT_EQ(load("missing.png", 64, 64), nullptr);
  IDirect3DTexture9* again = load("missing.png", 64, 64);
  EXPECT_EQ(again, nullptr);
}
