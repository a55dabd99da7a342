/*
 * Reads an uncompressed 8-, 24- or 32-bit BMP into 0xAARRGGBB texels, working from the whole file
 * held in memory. Only the top-left part allowed by max_w and max_h is kept. Every failure returns
 * false and, when error is given, writes "path: reason" into it.
 */
#include "gfx/image_bmp.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace gfx {
namespace {
// Reads n little-endian bytes starting at at. Bytes are taken from the highest down, so the first
// byte ends up lowest: bytes 36 00 00 00 give 54. There is no bounds check, so callers must check
// the size first.
std::uint32_t le(const std::vector<unsigned char>& b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
  return v;
}
}  // namespace

bool read_bmp_own(const std::string& path, int max_w, int max_h, Image* out, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = path + ": " + why;
    return false;
  };
  std::vector<unsigned char> b;
  // A file that cannot be opened leaves b empty, and it is then reported as not a BMP file.
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    unsigned char chunk[1 << 16];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) b.insert(b.end(), chunk, chunk + n);
    std::fclose(f);
  }
  // 54 bytes is the 14-byte file header plus the 40-byte info header whose fields are read below.
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return fail("not a BMP file");
  const std::uint32_t offset = le(b, 10, 4), dib = le(b, 14, 4);
  if (dib < 40 || 14u + dib > b.size()) return fail("unsupported BMP header");
  // These fields are signed 32-bit values. A negative height means the rows are stored top first.
  const long long w = static_cast<std::int32_t>(le(b, 18, 4));
  long long h = static_cast<std::int32_t>(le(b, 22, 4));
  const int bpp = static_cast<int>(le(b, 28, 2));
  const std::uint32_t compression = le(b, 30, 4);
  const bool top_down = h < 0;
  if (top_down) h = -h;
  if (compression != 0 || (bpp != 8 && bpp != 24 && bpp != 32)) return fail("unsupported BMP format");
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) return fail("unacceptable BMP size");
  // Each row is padded to a multiple of 4 bytes. For example, width 3 at 24 bits gives (72 + 31) /
  // 32 * 4 = 12 bytes.
  const std::size_t stride = static_cast<std::size_t>((w * bpp + 31) / 32) * 4;
  // offset is checked first, so b.size() - offset cannot wrap around.
  if (offset > b.size() || stride * static_cast<std::size_t>(h) > b.size() - offset)
    return fail("BMP file is shorter than its picture");
  std::vector<std::uint32_t> palette;
  if (bpp == 8) {
    std::uint32_t colours = le(b, 46, 4);
    // A palette count of 0, or one above 256, means 256 colours. The palette is then padded to 256
    // entries with opaque black, so any index byte is in range.
    if (colours == 0 || colours > 256) colours = 256;
    const std::size_t at = 14u + dib;
    // The palette follows the DIB header and must end before the pixel data starts.
    if (at + colours * 4u > offset) return fail("BMP palette overlaps the picture");
    // Each entry is stored as B, G, R and a reserved byte. The reserved byte is replaced by full
    // alpha.
    for (std::uint32_t i = 0; i < colours; ++i) palette.push_back(0xFF000000u | (le(b, at + i * 4u, 4) & 0xFFFFFFu));
    palette.resize(256, 0xFF000000u);
  }
  Image img;
  img.file_width = static_cast<int>(w);
  img.file_height = static_cast<int>(h);
  img.width = keep_side_of(img.file_width, max_w);
  img.height = keep_side_of(img.file_height, max_h);
  img.texels.resize(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height));
  bool any_alpha = false;
  for (int y = 0; y < img.height; ++y) {
    // Bottom-up files store the last row first, so image row y reads file row h-1-y.
    const std::size_t row = top_down ? static_cast<std::size_t>(y) : static_cast<std::size_t>(h - 1 - y);
    const unsigned char* p = b.data() + offset + row * stride;
    std::uint32_t* d = &img.texels[static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width)];
    for (int x = 0; x < img.width; ++x) {
      if (bpp == 8) {
        d[x] = palette[p[x]];
      } else if (bpp == 24) {
        d[x] = 0xFF000000u | static_cast<std::uint32_t>(p[3 * x + 2]) << 16 |
               static_cast<std::uint32_t>(p[3 * x + 1]) << 8 | p[3 * x];
      } else {
        // The 32-bit word is taken as stored, with its fourth byte as alpha.
        d[x] = le(b, static_cast<std::size_t>(p - b.data()) + 4u * static_cast<std::size_t>(x), 4);
        any_alpha = any_alpha || (d[x] >> 24) != 0;
      }
    }
  }
  // A 32-bit picture whose fourth bytes are all zero has no alpha channel: it is opaque.
  if (bpp == 32 && !any_alpha)
    for (std::uint32_t& t : img.texels) t |= 0xFF000000u;
  *out = std::move(img);
  return true;
}

}  // namespace gfx
