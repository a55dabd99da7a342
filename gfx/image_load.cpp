#include "gfx/image_load.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "platform/file_open.h"

namespace gfx {
namespace {

constexpr int kMaxSide = 1 << 15;                         // beyond this nothing the game draws could come from the file
constexpr unsigned long long kMaxInflate = 256ull << 20;  // bytes of rows inflated for one picture

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};

int keep(int file_side, int max_side) {
  int cap = max_side > 0 ? max_side : kMaxSide;
  return std::min(file_side, cap);
}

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
  // Rows come one after the other from one compressed stream: every row up to the last one kept
  // is inflated whole, and an interlaced picture is inflated whole in any case. Bound that work.
  const size_t row_bytes = static_cast<size_t>(w) * 4u;
  const unsigned long long rows_read = passes > 1 ? h : static_cast<png_uint_32>(out->height);
  if (w > static_cast<png_uint_32>(kMaxSide) || row_bytes * rows_read > kMaxInflate) {
    std::snprintf(err.message, sizeof err.message, "PNG too large to read (%u x %u%s)", w, h,
                  passes > 1 ? ", interlaced" : "");
    return false;
  }
  out->texels.assign(static_cast<size_t>(out->width) * static_cast<size_t>(out->height), 0u);
  const size_t kept_bytes = static_cast<size_t>(out->width) * 4u;
  auto kept_row = [&](png_uint_32 y) {
    return reinterpret_cast<png_bytep>(&out->texels[static_cast<size_t>(y) * static_cast<size_t>(out->width)]);
  };
  const png_uint_32 kept_h = static_cast<png_uint_32>(out->height);
  if (passes == 1 && out->width == static_cast<int>(w)) {
    // Rows kept whole are decoded straight into place.
    for (png_uint_32 y = 0; y < kept_h; ++y) png_read_row(r.png, kept_row(y), nullptr);
    return true;
  }
  r.row.resize(row_bytes);
  for (int pass = 0; pass < passes; ++pass) {
    // Each pass adds its pixels to what the earlier passes left in the row; only the kept part
    // of each row is held between passes. The last pass stops at the last kept row.
    const png_uint_32 rows = pass == passes - 1 ? kept_h : h;
    for (png_uint_32 y = 0; y < rows; ++y) {
      const bool kept = y < kept_h;
      if (kept && passes > 1) std::memcpy(r.row.data(), kept_row(y), kept_bytes);
      png_read_row(r.png, r.row.data(), nullptr);
      if (kept) std::memcpy(kept_row(y), r.row.data(), kept_bytes);
    }
  }
  return true;
}

}  // namespace

bool decode_png(const std::string& path, int max_w, int max_h, Image* out, std::string* error) {
  std::string why;
  std::unique_ptr<std::FILE, FileCloser> f(file_open::open_regular(path, &why));
  if (!f) {
    if (error) *error = "cannot open " + path + ": " + why;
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
std::atomic<int> g_decoded{0};
}  // namespace

int images_decoded() { return g_decoded.load(); }

namespace {
bool decode_any(const std::string& path, int max_w, int max_h, Image* out, std::string* error) {
  std::string why;
  std::unique_ptr<std::FILE, FileCloser> f(file_open::open_regular(path, &why));
  if (!f) {
    if (error) *error = "cannot open " + path + ": " + why;
    return false;
  }
  unsigned char head[2] = {};
  size_t n = std::fread(head, 1, 2, f.get());
  f.reset();
  if (n == 2 && head[0] == 'B' && head[1] == 'M') return decode_bmp(path, max_w, max_h, out, error);
  return decode_png(path, max_w, max_h, out, error);
}
}  // namespace

bool decode_image(const std::string& path, int max_w, int max_h, Image* out, std::string* error) {
  ++g_decoded;
  // Memory that cannot be had for the picture (a tight ulimit, a starved machine) makes the file
  // one that cannot be loaded, like a broken one: the decode may run on a thread of its own,
  // where an exception would end the game.
  try {
    return decode_any(path, max_w, max_h, out, error);
  } catch (const std::bad_alloc&) {
    *out = Image{};
    if (error) *error = path + ": " + file_open::kNoMemory;
    return false;
  }
}

}  // namespace gfx
