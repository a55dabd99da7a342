#include "gfx/image_load.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>

#include "gfx/image_bmp.h"

namespace gfx {

int keep_side_of(int file_side, int max_side) {
  const int cap = max_side > 0 ? max_side : kMaxImageSide;
  return std::min(file_side, cap);
}

namespace {

constexpr int kMaxSide = kMaxImageSide;

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};

int keep(int file_side, int max_side) { return keep_side_of(file_side, max_side); }

struct PngError {
  char message[160];
};

void png_error_fn(png_structp png, png_const_charp msg) {
  auto* err = static_cast<PngError*>(png_get_error_ptr(png));
  std::snprintf(err->message, sizeof err->message, "%s", msg ? msg : "PNG error");
  png_longjmp(png, 1);
}

void png_warning_fn(png_structp, png_const_charp) {}

// Everything libpng touches across its longjmp lives here, outside the function that calls setjmp.
struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<png_byte> row;
  std::vector<png_bytep> rows;
  std::vector<png_byte> whole;
  ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

bool read_png(std::FILE* f, int max_w, int max_h, Image* out, PngReader& r, PngError& err) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_init_io(r.png, f);
  png_set_user_limits(r.png, 1u << 20, 1u << 20);
  png_read_info(r.png, r.info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, color = 0, interlace = 0;
  png_get_IHDR(r.png, r.info, &w, &h, &depth, &color, &interlace, nullptr, nullptr);
  // Everything becomes 8-bit BGRA in memory, which is 0xAARRGGBB on a little-endian machine.
  if (color == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r.png);
  if (color == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(r.png);
  if (png_get_valid(r.png, r.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(r.png);
  if (depth == 16) png_set_strip_16(r.png);
  if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(r.png);
  png_set_filler(r.png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(r.png);
  int passes = png_set_interlace_handling(r.png);
  png_read_update_info(r.png, r.info);
  if (png_get_rowbytes(r.png, r.info) != static_cast<size_t>(w) * 4u) {
    std::snprintf(err.message, sizeof err.message, "unexpected PNG row layout");
    return false;
  }
  out->file_width = static_cast<int>(w);
  out->file_height = static_cast<int>(h);
  out->width = keep(static_cast<int>(w), max_w);
  out->height = keep(static_cast<int>(h), max_h);
  out->texels.assign(static_cast<size_t>(out->width) * static_cast<size_t>(out->height), 0u);
  const size_t row_bytes = static_cast<size_t>(w) * 4u;
  if (passes > 1) {
    // Interlaced images need every row at once; refuse the ones too big for that.
    if (static_cast<unsigned long long>(row_bytes) * h > (256ull << 20)) {
      std::snprintf(err.message, sizeof err.message, "interlaced PNG too large (%ux%u)", w, h);
      return false;
    }
    r.whole.resize(row_bytes * h);
    r.rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) r.rows[y] = r.whole.data() + row_bytes * y;
    png_read_image(r.png, r.rows.data());
    for (int y = 0; y < out->height; ++y)
      std::memcpy(&out->texels[static_cast<size_t>(y) * static_cast<size_t>(out->width)],
                  r.rows[static_cast<size_t>(y)], static_cast<size_t>(out->width) * 4u);
  } else {
    // Only the rows the texture keeps are decoded; straight into place when they are kept whole.
    if (out->width == static_cast<int>(w)) {
      for (int y = 0; y < out->height; ++y)
        png_read_row(r.png, reinterpret_cast<png_bytep>(&out->texels[static_cast<size_t>(y) * w]), nullptr);
      return true;
    }
    r.row.resize(row_bytes);
    for (int y = 0; y < out->height; ++y) {
      png_read_row(r.png, r.row.data(), nullptr);
      std::memcpy(&out->texels[static_cast<size_t>(y) * static_cast<size_t>(out->width)], r.row.data(),
                  static_cast<size_t>(out->width) * 4u);
    }
  }
  return true;
}

}  // namespace

bool decode_png(const std::string& path, int max_w, int max_h, Image* out, std::string* error) {
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
  if (!f) {
    if (error) *error = "cannot open " + path;
    return false;
  }
  unsigned char sig[8] = {};
  if (std::fread(sig, 1, 8, f.get()) != 8 || png_sig_cmp(sig, 0, 8) != 0) {
    if (error) *error = path + " is not a PNG file";
    return false;
  }
  PngError err{};
  PngReader r;
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &err, png_error_fn, png_warning_fn);
  if (!r.png) return false;
  r.info = png_create_info_struct(r.png);
  if (!r.info) return false;
  png_set_sig_bytes(r.png, 8);
  Image img;
  if (!read_png(f.get(), max_w, max_h, &img, r, err)) {
    if (error) *error = path + ": " + err.message;
    return false;
  }
  *out = std::move(img);
  return true;
}

namespace {
std::uint32_t read_le(const unsigned char* p, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// SDL's reader believes the header's size; look first, so that a file claiming a huge picture
// (or far more pixels than it holds) is refused before anything is allocated for it.
bool bmp_header_sane(const std::string& path, std::string* why) {
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
  unsigned char h[54] = {};
  const size_t n = f ? std::fread(h, 1, sizeof h, f.get()) : 0;
  if (n < 26 || h[0] != 'B' || h[1] != 'M') {
    *why = "not a BMP file";
    return false;
  }
  std::fseek(f.get(), 0, SEEK_END);
  const long file_size = std::ftell(f.get());
  const std::uint32_t offset = read_le(h + 10, 4), dib = read_le(h + 14, 4);
  long long w = 0, ht = 0, bpp = 0, compression = 0;
  if (dib == 12) {
    w = read_le(h + 18, 2);
    ht = read_le(h + 20, 2);
    bpp = read_le(h + 24, 2);
  } else {
    if (n < 34) {
      *why = "truncated BMP header";
      return false;
    }
    w = static_cast<std::int32_t>(read_le(h + 18, 4));
    ht = static_cast<std::int32_t>(read_le(h + 22, 4));
    bpp = read_le(h + 28, 2);
    compression = read_le(h + 30, 4);
  }
  if (ht < 0) ht = -ht;
  if (w <= 0 || ht <= 0 || w > kMaxSide || ht > kMaxSide || w * ht > (1ll << 25)) {
    *why = "BMP size " + std::to_string(w) + " x " + std::to_string(ht) + " is not acceptable";
    return false;
  }
  if (compression == 0 || compression == 3) {
    const long long stride = ((w * bpp + 31) / 32) * 4;
    if (bpp <= 0 || offset > static_cast<std::uint64_t>(file_size) ||
        stride * ht > file_size - static_cast<long long>(offset)) {
      *why = "BMP file is shorter than its picture";
      return false;
    }
  }
  return true;
}
}  // namespace

bool decode_bmp(const std::string& path, int max_w, int max_h, Image* out, std::string* error) {
  std::string why;
  if (!bmp_header_sane(path, &why)) {
    if (error) *error = path + ": " + why;
    return false;
  }
  return read_bmp(path, max_w, max_h, out, error);
}

namespace {
std::atomic<int> g_decoded{0};
}  // namespace

int images_decoded() { return g_decoded.load(); }

bool decode_image(const std::string& path, int max_w, int max_h, Image* out, std::string* error) {
  ++g_decoded;
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
  if (!f) {
    if (error) *error = "cannot open " + path;
    return false;
  }
  unsigned char head[2] = {};
  size_t n = std::fread(head, 1, 2, f.get());
  f.reset();
  if (n == 2 && head[0] == 'B' && head[1] == 'M') return decode_bmp(path, max_w, max_h, out, error);
  return decode_png(path, max_w, max_h, out, error);
}

}  // namespace gfx
