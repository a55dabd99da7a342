// Texture files into textures: exact size, picture at the top-left, magenta made transparent; and
// again from the other language's set when the player switches.
#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>

#include "gfx/d3d9_hooks.h"
#include "platform/language.h"
#include "tests/testkit/fixtures.h"
#include "tests/testkit/headless_device.h"

namespace {
using Textures = testkit::HeadlessDevice;

std::uint32_t texel(IDirect3DTexture9* t, int x, int y) { return t->texels()[y * t->width() + x]; }
}  // namespace

TEST_F(Textures, SmallerFileFillsTopLeftAndTheRestIsTransparentBlack) {
  for (const char* name : {"small.png", "small.bmp"}) {
    std::vector<std::uint32_t> px = {0xFF102030, 0xFFFF00FF, 0xFFFE00FF, 0xFF405060};
    std::string n = name;
    if (n.ends_with(".png"))
      testkit::write_png(dir_ + "/" + n, 2, 2, px);
    else
      testkit::write_bmp24(dir_ + "/" + n, 2, 2, px);
    IDirect3DTexture9* t = load(n, 8, 4);
    ASSERT_NE(t, nullptr) << n;
    EXPECT_EQ(t->width(), 8);
    EXPECT_EQ(t->height(), 4);
    EXPECT_EQ(texel(t, 0, 0), 0xFF102030u) << n;
    EXPECT_EQ(texel(t, 1, 0), 0x00000000u) << n << ": exact magenta becomes transparent black";
    EXPECT_EQ(texel(t, 0, 1), 0xFFFE00FFu) << n << ": one step from magenta stays";
    EXPECT_EQ(texel(t, 1, 1), 0xFF405060u) << n;
    EXPECT_EQ(texel(t, 2, 0), 0u) << n;
    EXPECT_EQ(texel(t, 7, 3), 0u) << n;
    t->Release();
  }
}

TEST_F(Textures, LargerFileIsCutNotScaled) {
  std::vector<std::uint32_t> px(16 * 16);
  for (int i = 0; i < 256; ++i) px[static_cast<size_t>(i)] = 0xFF000000u | static_cast<std::uint32_t>(i);
  testkit::write_png(dir_ + "/big.png", 16, 16, px);
  IDirect3DTexture9* t = load("big.png", 4, 2);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width(), 4);
  EXPECT_EQ(texel(t, 3, 1), 0xFF000000u | 19u);
  t->Release();
}

TEST_F(Textures, BadFilesLeaveTheSlotEmpty) {
  testkit::write_file(dir_ + "/empty.png", "");
  testkit::write_file(dir_ + "/text.png", "this is not a picture at all");
  std::vector<std::uint32_t> px(64 * 64, 0xFF336699);
  testkit::write_png(dir_ + "/whole.png", 64, 64, px);
  std::string whole = testkit::read_file(dir_ + "/whole.png");
  testkit::write_file(dir_ + "/truncated.png", whole.substr(0, whole.size() / 2));
  testkit::write_file(dir_ + "/truncated.bmp", std::string("BM") + std::string(20, '\0'));
  // Headers that claim far more picture than the file holds (found by fuzzing: SDL's reader
  // would allocate for the claim).
  auto bmp_header = [](std::uint32_t w, std::uint32_t h) {
    return "BM" + testkit::le32(54) + testkit::le32(0) + testkit::le32(54) + testkit::le32(40) + testkit::le32(w) +
           testkit::le32(h) + testkit::le16(1) + testkit::le16(24) + testkit::le32(0) + testkit::le32(0) +
           std::string(16, '\0');
  };
  testkit::write_file(dir_ + "/huge.bmp", bmp_header(100000, 100000) + std::string(64, 'x'));
  testkit::write_file(dir_ + "/short.bmp", bmp_header(64, 64) + std::string(64, 'x'));
  for (const char* n :
       {"missing.png", "empty.png", "text.png", "truncated.png", "truncated.bmp", "huge.bmp", "short.bmp"})
    EXPECT_EQ(load(n, 64, 64), nullptr) << n;
}

TEST_F(Textures, HugeDeclaredSizeCostsOnlyTheTexture) {
  // A PNG header claiming 100000 x 100000 pixels with almost no data behind it.
  std::vector<std::uint32_t> px(4 * 4, 0xFF112233);
  testkit::write_png(dir_ + "/tiny.png", 4, 4, px);
  std::string png = testkit::read_file(dir_ + "/tiny.png");
  // IHDR width and height start at byte 16; the CRC no longer matches, which libpng must refuse too.
  for (int i = 0; i < 2; ++i) {
    std::uint32_t v = 100000;
    for (int b = 0; b < 4; ++b)
      png[static_cast<size_t>(16 + i * 4 + b)] = static_cast<char>((v >> (24 - 8 * b)) & 0xFF);
  }
  testkit::write_file(dir_ + "/huge.png", png);
  EXPECT_EQ(load("huge.png", 2048, 2048), nullptr);
}

// Switching the pictures' language (the L key) redraws the textures made from files, in place, at
// the next frame boundary: the game's texture objects stay, their texels come from data/ja/.
TEST_F(Textures, ALanguageSwitchReloadsTheSameTexturesFromTheOtherSet) {
  testkit::write_png(dir_ + "/data/Mokurin02.png", 2, 2, {0xFF112233, 0xFFFF00FF, 0xFF112233, 0xFF112233});
  testkit::write_png(dir_ + "/data/ja/Mokurin02.png", 2, 2, {0xFF445566, 0xFF445566, 0xFFFF00FF, 0xFF445566});
  testkit::write_png(dir_ + "/data/Background.png", 2, 2, {0xFF778899, 0xFF778899, 0xFF778899, 0xFF778899});
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  language::reset();
  language::set("en");
  gfx::follow_language();
  IDirect3DTexture9* q = nullptr;
  IDirect3DTexture9* bg = nullptr;
  for (auto [name, out] : {std::pair{"data\\Mokurin02.png", &q}, std::pair{"data\\Background.png", &bg}})
    D3DXCreateTextureFromFileExA(dev_, name, 4, 2, 1, 0, 0, D3DPOOL_MANAGED, 1, D3DX_DEFAULT, gfx::kColourKey, nullptr,
                                 nullptr, out);
  ASSERT_NE(q, nullptr);
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(texel(q, 0, 0), 0xFF112233u);

  // A picture without words is the same file in both languages: it is not decoded again.
  testkit::write_png(dir_ + "/data/Background.png", 2, 2, {0xFF000001, 0xFF000001, 0xFF000001, 0xFF000001});
  language::set("ja");
  EXPECT_EQ(texel(q, 0, 0), 0xFF112233u);  // nothing changes in the middle of a frame
  gfx::follow_language();
  EXPECT_EQ(texel(q, 0, 0), 0xFF445566u);
  EXPECT_EQ(texel(q, 1, 0), 0xFF445566u);
  EXPECT_EQ(texel(q, 0, 1), 0u);  // keyed as when it was made
  EXPECT_EQ(texel(q, 3, 1), 0u);  // and still 4 x 2
  EXPECT_EQ(texel(bg, 0, 0), 0xFF778899u);

  language::set("en");
  gfx::follow_language();
  EXPECT_EQ(texel(q, 0, 0), 0xFF112233u);
  q->Release();
  bg->Release();
  language::set("ja");  // a released texture is no longer reloaded
  gfx::follow_language();
  ASSERT_EQ(chdir(old), 0);
  language::reset();
}
