// The picture decoders on their own: every kind of BMP the game's reader takes, pixel for pixel;
// interlaced PNGs kept in part exactly as the same picture stored plainly; files of another kind
// (a FIFO, a folder) refused at once; claims far beyond the file cost nothing.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/image_load.h"
#include "tests/testkit/fixtures.h"

namespace {
using testkit::le16;
using testkit::le32;

// A BMP file: the file header, an info header of dib bytes (12 for OS/2) with masks at 40 for the
// longer ones, then `extra` (palette or masks) and the pixel data.
std::string Bmp(std::uint32_t dib, std::int32_t w, std::int32_t h, int bpp, std::uint32_t compression,
                const std::string& extra, const std::string& pixels, const std::uint32_t masks[4] = nullptr,
                std::uint32_t colours = 0) {
  std::string info;
  if (dib == 12) {
    info = le32(12) + le16(static_cast<std::uint16_t>(w)) + le16(static_cast<std::uint16_t>(h)) + le16(1) +
           le16(static_cast<std::uint16_t>(bpp));
  } else {
    info = le32(dib) + le32(static_cast<std::uint32_t>(w)) + le32(static_cast<std::uint32_t>(h)) + le16(1) +
           le16(static_cast<std::uint16_t>(bpp)) + le32(compression) + le32(static_cast<std::uint32_t>(pixels.size())) +
           le32(2835) + le32(2835) + le32(colours) + le32(0);
    if (masks)
      for (int i = 0; i < 4; ++i) info += le32(masks[i]);
    info.resize(dib, '\0');
  }
  const std::uint32_t offset = static_cast<std::uint32_t>(14 + info.size() + extra.size());
  return "BM" + le32(offset + static_cast<std::uint32_t>(pixels.size())) + le32(0) + le32(offset) + info + extra +
         pixels;
}

std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s += static_cast<char>(v);
  return s;
}

// Palette entries as B, G, R, 0.
std::string Palette(std::initializer_list<std::uint32_t> rgb, int entry = 4) {
  std::string s;
  for (std::uint32_t c : rgb) {
    s += static_cast<char>(c & 0xFF);
    s += static_cast<char>((c >> 8) & 0xFF);
    s += static_cast<char>((c >> 16) & 0xFF);
    if (entry == 4) s += '\0';
  }
  return s;
}

struct BmpCase {
  const char* what;
  std::string file;
  int keep;                         // texture side; the picture is cut to it
  int w, h;                         // of what is kept
  std::vector<std::uint32_t> want;  // top row first
};

TEST(ImageDecode, EveryKindOfBmpReadsPixelForPixel) {
  const std::uint32_t k565[4] = {0xF800, 0x07E0, 0x001F, 0};
  const std::uint32_t kArgb[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  const std::string pal2 = Palette({0x000000, 0xFFFFFF});
  const std::string pal4 = Palette({0x112233, 0x445566, 0x778899, 0xAABBCC});
  const std::uint32_t A = 0xFF000000;
  const BmpCase cases[] = {
      // 3 x 2, rows bottom-up, each padded to 4 bytes: bottom 1 0 1, top 0 1 1.
      {"1 bit, palette",
       Bmp(40, 3, 2, 1, 0, pal2, Bytes({0xA0, 0, 0, 0, 0x60, 0, 0, 0})),
       8,
       3,
       2,
       {A, A | 0xFFFFFF, A | 0xFFFFFF, A | 0xFFFFFF, A, A | 0xFFFFFF}},
      {"4 bits, palette",
       Bmp(40, 2, 2, 4, 0, pal4, Bytes({0x01, 0, 0, 0, 0x23, 0, 0, 0})),
       8,
       2,
       2,
       {A | 0x778899, A | 0xAABBCC, A | 0x112233, A | 0x445566}},
      // Two colours used; index 5 is past them and reads as opaque black.
      {"8 bits, short palette",
       Bmp(40, 2, 1, 8, 0, Palette({0x010203, 0x040506}), Bytes({1, 5, 0, 0}), nullptr, 2),
       8,
       2,
       1,
       {A | 0x040506, A}},
      {"16 bits, 5-5-5", Bmp(40, 2, 1, 16, 0, "", le16(0x7C00) + le16(0x0421)), 8, 2, 1, {A | 0xFF0000, A | 0x080808}},
      {"16 bits, 5-6-5 masks after the header",
       Bmp(40, 2, 1, 16, 3, le32(0xF800) + le32(0x07E0) + le32(0x001F), le16(0x07E0) + le16(0xF81F)),
       8,
       2,
       1,
       {A | 0x00FF00, A | 0xFF00FF}},
      {"16 bits, 5-6-5 masks in a version 5 header",
       Bmp(124, 1, 1, 16, 3, "", le16(0x001F) + le16(0), k565),
       8,
       1,
       1,
       {A | 0x0000FF}},
      {"24 bits, top-down",
       Bmp(40, 1, -2, 24, 0, "", Bytes({1, 2, 3, 0, 4, 5, 6, 0})),
       8,
       1,
       2,
       {A | 0x030201, A | 0x060504}},
      {"24 bits, OS/2 header", Bmp(12, 1, 1, 24, 0, "", Bytes({0x30, 0x20, 0x10, 0})), 8, 1, 1, {A | 0x102030}},
      {"32 bits, fourth bytes all zero: opaque",
       Bmp(40, 2, 1, 32, 0, "", le32(0x00112233) + le32(0x00445566)),
       8,
       2,
       1,
       {A | 0x112233, A | 0x445566}},
      {"32 bits, fourth bytes used: alpha",
       Bmp(40, 2, 1, 32, 0, "", le32(0x80112233) + le32(0x00445566)),
       8,
       2,
       1,
       {0x80112233, 0x00445566}},
      {"32 bits, alpha mask in a version 4 header",
       Bmp(108, 1, 1, 32, 3, "", le32(0x40102030), kArgb),
       8,
       1,
       1,
       {0x40102030}},
      // Bottom row: a run of two 1s, a move right by one (the pixel passed over keeps colour 0),
      // one 3, end of row. Top row: three pixels as they are (2 3 0, padded), one 1, end of picture.
      {"8 bits, run-length coded",
       Bmp(40, 4, 2, 8, 1, pal4, Bytes({2, 1, 0, 2, 1, 0, 1, 3, 0, 0, 0, 3, 2, 3, 0, 0, 1, 1, 0, 1})),
       8,
       4,
       2,
       {A | 0x778899, A | 0xAABBCC, A | 0x112233, A | 0x445566, A | 0x445566, A | 0x445566, A | 0x112233,
        A | 0xAABBCC}},
      // Bottom row: a run of 3 alternating 1 and 2, end of row; top row: 3 pixels as they are
      // (3 2 1, padded to a word), end of picture.
      {"4 bits, run-length coded",
       Bmp(40, 4, 2, 4, 2, pal4, Bytes({3, 0x12, 0, 0, 0, 3, 0x32, 0x10, 0, 1})),
       8,
       4,
       2,
       {A | 0xAABBCC, A | 0x778899, A | 0x445566, A | 0x112233, A | 0x445566, A | 0x778899, A | 0x445566,
        A | 0x112233}},
      // 3 x 3 kept as 2 x 2: the top rows, which a bottom-up file stores last.
      {"24 bits, cut to the texture",
       Bmp(40, 3, 3, 24, 0, "", Bytes({1, 0, 0, 2, 0, 0, 3, 0, 0, 0, 0, 0, 4, 0, 0, 5, 0, 0,
                                       6, 0, 0, 0, 0, 0, 7, 0, 0, 8, 0, 0, 9, 0, 0, 0, 0, 0})),
       2,
       2,
       2,
       {A | 7, A | 8, A | 4, A | 5}},
  };
  const std::string dir = testkit::temp_dir();
  for (const BmpCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir + "/case.bmp";
    testkit::write_file(path, c.file);
    gfx::Image img;
    std::string error;
    ASSERT_TRUE(gfx::decode_image(path, c.keep, c.keep, &img, &error)) << error;
    EXPECT_EQ(img.width, c.w);
    EXPECT_EQ(img.height, c.h);
    EXPECT_EQ(img.texels, c.want);
  }
}

TEST(ImageDecode, BadBmpFilesAreRefusedWithAReason) {
  const std::string pal4 = Palette({0x112233, 0x445566, 0x778899, 0xAABBCC});
  const struct {
    const char* what;
    std::string file;
    const char* says;
  } cases[] = {
      {"unknown header size", Bmp(40, 1, 1, 24, 0, "", Bytes({0, 0, 0, 0})).replace(14, 4, le32(20)), "header"},
      {"unknown coding", Bmp(40, 1, 1, 24, 4, "", Bytes({0, 0, 0, 0})), "coding 4"},
      {"run-length data cut short", Bmp(40, 4, 2, 8, 1, pal4, Bytes({3, 1, 0})), "shorter than its picture"},
      {"width 0", Bmp(40, 0, 1, 24, 0, "", ""), "size 0 x 1"},
      {"pixels cut short", Bmp(40, 8, 8, 24, 0, "", std::string(10, '\0')), "shorter than its picture"},
  };
  const std::string dir = testkit::temp_dir();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::write_file(dir + "/bad.bmp", c.file);
    gfx::Image img;
    std::string error;
    EXPECT_FALSE(gfx::decode_image(dir + "/bad.bmp", 64, 64, &img, &error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

// A picture written by libpng, plain or interlaced.
void WritePng(const std::string& path, int w, int h, const std::vector<std::uint32_t>& argb, bool interlaced) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> rows(static_cast<std::size_t>(w * h * 4));
  for (std::size_t i = 0; i < argb.size(); ++i) {
    rows[i * 4] = static_cast<png_byte>(argb[i] >> 16);
    rows[i * 4 + 1] = static_cast<png_byte>(argb[i] >> 8);
    rows[i * 4 + 2] = static_cast<png_byte>(argb[i]);
    rows[i * 4 + 3] = static_cast<png_byte>(argb[i] >> 24);
  }
  std::vector<png_bytep> pointers;
  for (int y = 0; y < h; ++y) pointers.push_back(&rows[static_cast<std::size_t>(y * w * 4)]);
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

TEST(ImageDecode, AnInterlacedPngKeptInPartIsThePlainOnesTopLeft) {
  constexpr int kW = 37, kH = 29;  // not a multiple of the interlace's 8 x 8 blocks
  std::vector<std::uint32_t> px(kW * kH);
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint32_t>(i * 2654435761u);
  const std::string dir = testkit::temp_dir();
  WritePng(dir + "/plain.png", kW, kH, px, false);
  WritePng(dir + "/interlaced.png", kW, kH, px, true);
  for (const int keep : {0, 13, 16, 40}) {
    SCOPED_TRACE("kept " + std::to_string(keep));
    gfx::Image plain, interlaced;
    std::string error;
    ASSERT_TRUE(gfx::decode_image(dir + "/plain.png", keep, keep, &plain, &error)) << error;
    ASSERT_TRUE(gfx::decode_image(dir + "/interlaced.png", keep, keep, &interlaced, &error)) << error;
    EXPECT_EQ(interlaced.width, plain.width);
    EXPECT_EQ(interlaced.height, plain.height);
    EXPECT_EQ(interlaced.texels, plain.texels);
    EXPECT_EQ(plain.texels.front(), px.front());
  }
}

TEST(ImageDecode, AFileOfAnotherKindIsRefusedAtOnce) {
  const std::string dir = testkit::temp_dir();
  ASSERT_EQ(mkfifo((dir + "/fifo.png").c_str(), 0600), 0);
  std::filesystem::create_directory(dir + "/folder.bmp");
  const struct {
    const char* name;
    const char* says;
  } cases[] = {{"fifo.png", "a FIFO, not a file"}, {"folder.bmp", "a folder, not a file"}, {"missing.png", "No such"}};
  for (const auto& c : cases) {
    for (auto decode : {gfx::decode_image, gfx::decode_png, gfx::decode_bmp}) {
      gfx::Image img;
      std::string error;
      EXPECT_FALSE(decode(dir + "/" + c.name, 64, 64, &img, &error)) << c.name;  // returns: no writer is waited for
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
  }
}

}  // namespace
