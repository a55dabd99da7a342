// BMP files, read without any library: the headers of Windows and OS/2, 1 to 32 bits a pixel,
// palettes, bit fields and run-length coding. Only the rows and columns the texture keeps are
// read and stored, so what a file claims costs nothing beyond the texture.
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <vector>

#include "gfx/image_load.h"
#include "platform/file_open.h"

namespace gfx {
namespace {

constexpr int kMaxSide = 1 << 15;  // as for PNG files

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};

std::uint32_t le(const unsigned char* p, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

enum Compression : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

// One colour channel held under a bit mask, widened to 8 bits.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;
  explicit Channel(std::uint32_t m = 0) : mask(m) {
    if (!m) return;
    while (!((m >> shift) & 1u)) ++shift;
    max = m >> shift;
  }
  std::uint32_t get(std::uint32_t v, std::uint32_t absent) const {
    if (!max) return absent;
    return (((v & mask) >> shift) * 255u + max / 2) / max;
  }
};

struct Bmp {
  int width = 0, height = 0;  // height as a positive count of rows
  bool top_down = false;
  int bpp = 0;
  std::uint32_t compression = kRgb;
  std::uint32_t offset = 0;
  Channel r, g, b, a;
  bool guess_alpha = false;  // 32-bit pixels whose fourth byte may or may not be alpha
  std::array<std::uint32_t, 256> palette{};
};

bool fail(std::string* why, const std::string& what) {
  *why = what;
  return false;
}

bool read_header(std::FILE* f, long long file_size, Bmp* bmp, std::string* why) {
  unsigned char h[14 + 124] = {};
  const size_t n = std::fread(h, 1, sizeof h, f);
  if (n < 18 || h[0] != 'B' || h[1] != 'M') return fail(why, "not a BMP file");
  bmp->offset = le(h + 10, 4);
  const std::uint32_t dib = le(h + 14, 4);
  const bool core = dib == 12;
  if (!core && dib != 40 && dib != 52 && dib != 56 && dib != 108 && dib != 124)
    return fail(why, "BMP header of " + std::to_string(dib) + " bytes is not one this game reads");
  if (n < 14 + dib) return fail(why, "truncated BMP header");
  long long w = 0, ht = 0;
  std::uint32_t colours = 0;
  if (core) {
    w = le(h + 18, 2);
    ht = le(h + 20, 2);
    bmp->bpp = static_cast<int>(le(h + 24, 2));
  } else {
    w = static_cast<std::int32_t>(le(h + 18, 4));
    ht = static_cast<std::int32_t>(le(h + 22, 4));
    bmp->bpp = static_cast<int>(le(h + 28, 2));
    bmp->compression = le(h + 30, 4);
    colours = le(h + 46, 4);
  }
  bmp->top_down = ht < 0;
  if (ht < 0) ht = -ht;
  if (w <= 0 || ht <= 0 || w > kMaxSide || ht > kMaxSide)
    return fail(why, "BMP size " + std::to_string(w) + " x " + std::to_string(ht) + " is not acceptable");
  bmp->width = static_cast<int>(w);
  bmp->height = static_cast<int>(ht);

  const int bpp = bmp->bpp;
  const std::uint32_t c = bmp->compression;
  const bool ok = (c == kRgb && (bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32)) ||
                  (c == kRle8 && bpp == 8) || (c == kRle4 && bpp == 4) ||
                  ((c == kBitFields || c == kAlphaBitFields) && (bpp == 16 || bpp == 32));
  if (!ok)
    return fail(why, "BMP of " + std::to_string(bpp) + " bits with coding " + std::to_string(c) + " is not read");

  // The colour masks: in the header from its third version on, else just after a plain header.
  std::uint32_t masks[4] = {0, 0, 0, 0};
  std::size_t after = 14 + dib;
  if (c == kBitFields || c == kAlphaBitFields) {
    const int count = c == kAlphaBitFields ? 4 : 3;
    if (dib == 40) {
      if (n < after + 4u * static_cast<unsigned>(count)) return fail(why, "truncated BMP header");
      for (int i = 0; i < count; ++i) masks[i] = le(h + after + 4 * i, 4);
      after += 4u * static_cast<unsigned>(count);
    } else {
      for (int i = 0; i < 4; ++i) masks[i] = le(h + 54 + 4 * i, 4);
      if (dib < 56 && c != kAlphaBitFields) masks[3] = 0;
    }
  } else if (bpp == 16) {
    masks[0] = 0x7C00;
    masks[1] = 0x03E0;
    masks[2] = 0x001F;
  } else if (bpp >= 24) {
    masks[0] = 0xFF0000;
    masks[1] = 0x00FF00;
    masks[2] = 0x0000FF;
    if (bpp == 32) {
      masks[3] = 0xFF000000u;
      bmp->guess_alpha = true;
    }
  }
  bmp->r = Channel(masks[0]);
  bmp->g = Channel(masks[1]);
  bmp->b = Channel(masks[2]);
  bmp->a = Channel(masks[3]);

  if (bpp <= 8) {
    const std::uint32_t full = 1u << bpp;
    std::uint32_t count = colours == 0 || colours > full ? full : colours;
    const int entry = core ? 3 : 4;
    // A palette shorter than the bits allow ends where the pixels begin.
    if (bmp->offset > after && (bmp->offset - after) / static_cast<std::uint32_t>(entry) < count)
      count = static_cast<std::uint32_t>((bmp->offset - after) / static_cast<std::uint32_t>(entry));
    std::vector<unsigned char> pal(static_cast<std::size_t>(count) * entry);
    if (std::fseek(f, static_cast<long>(after), SEEK_SET) != 0 ||
        std::fread(pal.data(), 1, pal.size(), f) != pal.size())
      return fail(why, "truncated BMP palette");
    // Indexes past the palette read as opaque black.
    bmp->palette.fill(0xFF000000u);
    for (std::uint32_t i = 0; i < count; ++i) {
      const unsigned char* p = &pal[static_cast<std::size_t>(i) * entry];
      bmp->palette[i] =
          0xFF000000u | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
    }
  }
  if (bmp->offset > file_size) return fail(why, "BMP file is shorter than its picture");
  if (c != kRle8 && c != kRle4) {
    const long long stride = ((w * bpp + 31) / 32) * 4;
    if (stride * ht > file_size - bmp->offset) return fail(why, "BMP file is shorter than its picture");
  }
  return true;
}

std::uint32_t masked(const Bmp& bmp, std::uint32_t v) {
  return bmp.a.get(v, 0xFF) << 24 | bmp.r.get(v, 0) << 16 | bmp.g.get(v, 0) << 8 | bmp.b.get(v, 0);
}

// Rows as they are stored, one at a time, only those the texture keeps.
bool read_plain(std::FILE* f, const Bmp& bmp, Image* img, std::string* why) {
  const long long stride = ((static_cast<long long>(bmp.width) * bmp.bpp + 31) / 32) * 4;
  const std::size_t need = (static_cast<std::size_t>(img->width) * static_cast<std::size_t>(bmp.bpp) + 7) / 8;
  std::vector<unsigned char> row(need);
  for (int y = 0; y < img->height; ++y) {
    const long long stored = bmp.top_down ? y : bmp.height - 1 - y;
    if (fseeko(f, static_cast<off_t>(bmp.offset + stored * stride), SEEK_SET) != 0 ||
        std::fread(row.data(), 1, need, f) != need)
      return fail(why, "BMP file is shorter than its picture");
    std::uint32_t* out = &img->texels[static_cast<std::size_t>(y) * static_cast<std::size_t>(img->width)];
    for (int x = 0; x < img->width; ++x) {
      const std::size_t ux = static_cast<std::size_t>(x);
      switch (bmp.bpp) {
        case 1:
          out[x] = bmp.palette[(row[ux / 8] >> (7 - ux % 8)) & 1u];
          break;
        case 4:
          out[x] = bmp.palette[(row[ux / 2] >> (ux % 2 ? 0 : 4)) & 0xFu];
          break;
        case 8:
          out[x] = bmp.palette[row[ux]];
          break;
        case 16:
          out[x] = masked(bmp, le(&row[ux * 2], 2));
          break;
        case 24:
          out[x] = 0xFF000000u | le(&row[ux * 3], 3);
          break;
        default:
          out[x] = masked(bmp, le(&row[ux * 4], 4));
          break;
      }
    }
  }
  return true;
}

// Run-length coded rows: the runs are followed through the whole file (they cannot be skipped),
// but only the pixels the texture keeps are stored, and reading stops once the rows of a
// top-down picture are past the texture.
bool read_runs(std::FILE* f, const Bmp& bmp, Image* img, std::string* why) {
  std::fill(img->texels.begin(), img->texels.end(), bmp.palette[0]);
  if (std::fseek(f, static_cast<long>(bmp.offset), SEEK_SET) != 0)
    return fail(why, "BMP file is shorter than its picture");
  const bool four = bmp.compression == kRle4;
  long long x = 0, row = 0;  // row as stored: 0 is the bottom row unless the picture is top-down
  auto put = [&](unsigned index) {
    const long long y = bmp.top_down ? row : bmp.height - 1 - row;
    if (x < img->width && y >= 0 && y < img->height)
      img->texels[static_cast<std::size_t>(y) * static_cast<std::size_t>(img->width) + static_cast<std::size_t>(x)] =
          bmp.palette[index & 0xFFu];
    ++x;
  };
  auto past_texture = [&] { return row >= bmp.height || (bmp.top_down && row >= img->height); };
  for (;;) {
    if (past_texture()) return true;
    const int count = std::fgetc(f), value = std::fgetc(f);
    if (count == EOF || value == EOF) return fail(why, "BMP file is shorter than its picture");
    if (count > 0) {
      for (int i = 0; i < count && x < bmp.width; ++i)
        put(four ? static_cast<unsigned>(i % 2 ? value & 0xF : value >> 4) : static_cast<unsigned>(value));
      continue;
    }
    if (value == 0) {  // end of the row
      x = 0;
      ++row;
    } else if (value == 1) {  // end of the picture
      return true;
    } else if (value == 2) {  // move right and up
      const int dx = std::fgetc(f), dy = std::fgetc(f);
      if (dx == EOF || dy == EOF) return fail(why, "BMP file is shorter than its picture");
      x += dx;
      row += dy;
    } else {  // `value` pixels stored as they are, padded to an even number of bytes
      const int bytes = four ? (value + 1) / 2 : value;
      int byte = 0;
      for (int i = 0; i < value; ++i) {
        if (!four || i % 2 == 0) {
          byte = std::fgetc(f);
          if (byte == EOF) return fail(why, "BMP file is shorter than its picture");
        }
        const unsigned index =
            four ? static_cast<unsigned>(i % 2 ? byte & 0xF : byte >> 4) : static_cast<unsigned>(byte);
        if (x < bmp.width) put(index);
      }
      if (bytes % 2 && std::fgetc(f) == EOF) return fail(why, "BMP file is shorter than its picture");
    }
  }
}

}  // namespace

bool decode_bmp(const std::string& path, int max_w, int max_h, Image* out, std::string* error) {
  std::string why;
  std::unique_ptr<std::FILE, FileCloser> f(file_open::open_regular(path, &why));
  if (!f) {
    if (error) *error = "cannot open " + path + ": " + why;
    return false;
  }
  struct stat st {};
  if (::fstat(::fileno(f.get()), &st) != 0) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  Bmp bmp;
  Image img;
  if (read_header(f.get(), static_cast<long long>(st.st_size), &bmp, &why)) {
    img.file_width = bmp.width;
    img.file_height = bmp.height;
    img.width = std::min(bmp.width, max_w > 0 ? max_w : kMaxSide);
    img.height = std::min(bmp.height, max_h > 0 ? max_h : kMaxSide);
    img.texels.assign(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height), 0u);
    const bool runs = bmp.compression == kRle8 || bmp.compression == kRle4;
    if (runs ? read_runs(f.get(), bmp, &img, &why) : read_plain(f.get(), bmp, &img, &why)) {
      // A 32-bit picture whose fourth bytes are all zero has no alpha: it is opaque.
      if (bmp.guess_alpha &&
          std::all_of(img.texels.begin(), img.texels.end(), [](std::uint32_t v) { return (v >> 24) == 0; }))
        for (std::uint32_t& v : img.texels) v |= 0xFF000000u;
      *out = std::move(img);
      return true;
    }
  }
  if (error) *error = path + ": " + why;
  return false;
}

}  // namespace gfx
