// Texture files decoded ahead on another thread: the loader takes the picture over instead of
// decoding the file again, and gets exactly what it would have decoded itself. And files that come
// after start-up (the browser's round atlases): a blank stand-in, filled in place.
#include <gtest/gtest.h>

#include <cstdio>

#include "gfx/d3d9_hooks.h"
#include "gfx/image_load.h"
#include "gfx/late_textures.h"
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

// The browser fetches the round's atlases after the first picture: a texture whose file is expected
// later stands in blank at the size asked for, and is filled in place when the file is there.
TEST_F(DecodeAhead, ATextureExpectedLaterStandsInBlankAndIsFilledInPlace) {
  IDirect3DTexture9* plain = load("a.png", 128, 64);
  ASSERT_NE(plain, nullptr);
  testkit::write_png(path("b.png"), 4, 4, std::vector<std::uint32_t>(16, 0xFF102030u));
  std::rename(path("a.png").c_str(), path("a.later").c_str());
  gfx::late::expect({path("a.png")});
  EXPECT_EQ(load("b.png", 8, 8)->Release(), 0u) << "a file that is there loads as ever";
  EXPECT_EQ(load("c.png", 8, 8), nullptr) << "a missing file not expected later stays missing";
  IDirect3DTexture9* late = load("a.png", 128, 64);
  ASSERT_NE(late, nullptr);
  EXPECT_TRUE(gfx::late::waiting());
  EXPECT_EQ(late->width(), 128);
  EXPECT_EQ(texels(late), std::vector<std::uint32_t>(128 * 64, 0u)) << "blank until the file comes";
  gfx::late::arrived();
  EXPECT_TRUE(gfx::late::waiting()) << "still not there";
  std::rename(path("a.later").c_str(), path("a.png").c_str());
  gfx::late::arrived();
  EXPECT_FALSE(gfx::late::waiting());
  EXPECT_EQ(texels(late), texels(plain)) << "the same texture object, filled as a load would";
  gfx::late::forget();
  EXPECT_EQ(late->Release(), 0u) << "nothing but the game holds the texture";
  plain->Release();
}

TEST_F(DecodeAhead, AStandInNotFilledIsLetGoAtShutDown) {
  gfx::late::expect({path("never.png")});
  IDirect3DTexture9* late = load("never.png", 16, 16);
  ASSERT_NE(late, nullptr);
  gfx::late::forget();
  EXPECT_FALSE(gfx::late::waiting());
  EXPECT_EQ(late->Release(), 0u);
  EXPECT_EQ(load("never.png", 16, 16), nullptr) << "expected no more";
}
