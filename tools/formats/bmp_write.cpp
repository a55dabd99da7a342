/*
 * Encodes 0xAARRGGBB pixels as an uncompressed 24-bit BMP built in memory: a 54-byte header
 * (14-byte file header plus the 40-byte info header), then the rows from bottom to top, each
 * padded to a multiple of four bytes; write_bmp24 passes those bytes to write_file.
 */
#include "tools/formats/bmp_write.h"

#include "tools/formats/file_write.h"

namespace formats {
std::string bmp24_bytes(const std::uint32_t* pixels, int width, int height) {
  // Each row is rounded up to four bytes: width 5 gives 15 bytes, and (15 + 3) & ~3 = 16, so one
  // zero byte of padding.
  const auto row = static_cast<std::uint32_t>((width * 3 + 3) & ~3);
  const std::uint32_t image = row * static_cast<std::uint32_t>(height);
  std::string b;
  b.reserve(54 + image);
  b += "BM";
  put32(b, 54 + image);
  put32(b, 0);
  put32(b, 54);  // where the pixels start
  put32(b, 40);  // BITMAPINFOHEADER
  put32(b, static_cast<std::uint32_t>(width));
  put32(b, static_cast<std::uint32_t>(height));  // positive: rows bottom-up
  put16(b, 1);
  put16(b, 24);
  put32(b, 0);  // uncompressed
  put32(b, image);
  put32(b, 2835);  // 72 dpi
  put32(b, 2835);
  put32(b, 0);
  put32(b, 0);
  // The last source row goes first because the positive height marks the rows as bottom-up.
  for (int y = height - 1; y >= 0; --y) {
    const std::uint32_t* src = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) {
      // The bytes go out blue, green, red, taken from bits 0-7, 8-15 and 16-23; bits 24-31 (alpha)
      // are never read.
      b += static_cast<char>(src[x] & 0xFF);
      b += static_cast<char>((src[x] >> 8) & 0xFF);
      b += static_cast<char>((src[x] >> 16) & 0xFF);
    }
    b.append(row - static_cast<std::uint32_t>(width) * 3, '\0');
  }
  return b;
}

bool write_bmp24(const std::string& path, const std::uint32_t* pixels, int width, int height, std::string* error) {
  return write_file(path, bmp24_bytes(pixels, width, height), error);
}

}  // namespace formats
