// Texture files into textures: exact size, picture at the top-left, magenta made transparent.
#include <gtest/gtest.h>

#include "gfx/image_bmp.h"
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

// The browser has no SDL and reads BMP files with our own reader: it must give SDL's texels.
namespace {
std::string le32(std::uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}
std::string le16(std::uint32_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }
// A BMP file with the given rows as stored (each padded to 4 bytes here) and palette entries.
std::string bmp(std::int32_t w, std::int32_t h, int bpp, const std::string& palette, const std::string& rows) {
  const std::uint32_t offset = 54 + static_cast<std::uint32_t>(palette.size());
  return "BM" + le32(offset + static_cast<std::uint32_t>(rows.size())) + le32(0) + le32(offset) + le32(40) +
         le32(static_cast<std::uint32_t>(w)) + le32(static_cast<std::uint32_t>(h)) + le16(1) +
         le16(static_cast<std::uint32_t>(bpp)) + le32(0) + le32(static_cast<std::uint32_t>(rows.size())) + le32(2835) +
         le32(2835) + le32(static_cast<std::uint32_t>(palette.size() / 4)) + le32(0) + palette + rows;
}
}  // namespace

TEST_F(Textures, OwnBmpReaderGivesSdlsTexels) {
  const std::string px24("\x01\x02\x03\x04\x05\x06\x07\x08\x09\0\0\0\x0a\x0b\x0c\x0d\x0e\x0f\xff\x00\xff\0\0\0", 24);
  struct Case {
    std::string name, bytes;
    int max_w, max_h;
  } cases[] = {
      {"odd-width-24.bmp", bmp(3, 2, 24, "", px24), 0, 0},
      {"top-down-24.bmp", bmp(3, -2, 24, "", px24), 0, 0},
      {"cut-24.bmp", bmp(3, 2, 24, "", px24), 2, 1},
      {"no-alpha-32.bmp", bmp(2, 1, 32, "", std::string("\x10\x20\x30\0\x40\x50\x60\0", 8)), 0, 0},
      {"alpha-32.bmp", bmp(2, 1, 32, "", std::string("\x10\x20\x30\x80\x40\x50\x60\x00", 8)), 0, 0},
      {"palette-8.bmp",
       bmp(3, 2, 8, std::string("\x10\x20\x30\0\xff\x00\xff\0", 8), std::string("\0\1\0\0\1\1\0\0", 8)), 0, 0},
      {"generated data01.bmp", testkit::read_file(std::string(MOKURIN_GENERATED_DATA) + "/data01.bmp"), 1024, 1024},
  };
  for (const Case& c : cases) {
    const std::string path = dir_ + "/case.bmp";
    testkit::write_file(path, c.bytes);
    gfx::Image sdl, own;
    std::string e1, e2;
    ASSERT_TRUE(gfx::read_bmp(path, c.max_w, c.max_h, &sdl, &e1)) << c.name << ": " << e1;
    ASSERT_TRUE(gfx::read_bmp_own(path, c.max_w, c.max_h, &own, &e2)) << c.name << ": " << e2;
    EXPECT_EQ(own.width, sdl.width) << c.name;
    EXPECT_EQ(own.height, sdl.height) << c.name;
    EXPECT_EQ(own.file_width, sdl.file_width) << c.name;
    EXPECT_TRUE(own.texels == sdl.texels) << c.name;
  }
}
