/*
 * Encodes 0xAARRGGBB pixels as an 8-bit RGB or RGBA PNG through libpng, without interlacing and at
 * compression level 6. The path overload opens the file and hands it to the FILE overload. That
 * overload builds a Writer, which owns the libpng structs and the file. write_rows then encodes
 * the rows, and finish flushes and closes the file, turning any failure into a "cannot write"
 * message. Because the Writer's destructor frees the libpng structs and closes a file that is
 * still open, every early return releases them.
 */
#include "tools/formats/png_write.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace formats {
namespace {
struct Writer {
  std::FILE* f = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<png_byte> row;
  ~Writer() {
    // info is passed only when it was created, since png_create_info_struct can fail after png
    // exists.
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (f) std::fclose(f);
  }
};

// Every byte must reach the file: a full disk shows at the last flush or at closing.
bool finish(Writer& w, const std::string& name, std::string* error) {
  // errno is read straight after the failing flush or error check, before fclose can overwrite it;
  // a failing close supplies errno only when nothing failed earlier.
  int err = std::fflush(w.f) != 0 || std::ferror(w.f) ? errno : 0;
  if (std::fclose(w.f) != 0 && !err) err = errno;
  // Cleared so that the Writer's destructor does not close the file a second time.
  w.f = nullptr;
  if (err) {
    if (error) *error = "cannot write " + name + ": " + std::strerror(err);
    return false;
  }
  return true;
}

bool write_rows(Writer& w, const std::uint32_t* pixels, int width, int height, bool with_alpha) {
  // libpng reports errors by longjmp back to this point, so setjmp then returns nonzero and
  // write_rows returns false; this has to be armed before any libpng call below it.
  if (setjmp(png_jmpbuf(w.png))) return false;
  png_init_io(w.png, w.f);
  png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               with_alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(w.png, 6);
  png_write_info(w.png, w.info);
  const int channels = with_alpha ? 4 : 3;
  w.row.resize(static_cast<size_t>(width) * static_cast<size_t>(channels));
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* src = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
    png_byte* d = w.row.data();
    for (int x = 0; x < width; ++x) {
      // The bytes of p = 0xAARRGGBB are split into R, G, B and then A: 0x80FF2010 gives FF 20 10,
      // followed by 80 when with_alpha is set.
      std::uint32_t p = src[x];
      *d++ = static_cast<png_byte>(p >> 16);
      *d++ = static_cast<png_byte>(p >> 8);
      *d++ = static_cast<png_byte>(p);
      if (with_alpha) *d++ = static_cast<png_byte>(p >> 24);
    }
    png_write_row(w.png, w.row.data());
  }
  png_write_end(w.png, nullptr);
  return true;
}
}  // namespace

bool write_png(std::FILE* f, const std::string& name, const std::uint32_t* pixels, int width, int height,
               bool with_alpha, std::string* error) {
  Writer w;
  w.f = f;
  w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  // Nothing can be written without the write struct; the Writer's destructor still closes f.
  if (!w.png) return false;
  w.info = png_create_info_struct(w.png);
  if (!w.info || !write_rows(w, pixels, width, height, with_alpha)) {
    // errno is read before anything else can change it, and the reason is appended only when errno
    // is nonzero.
    const int err = errno;
    if (error) *error = "cannot write " + name + (err ? std::string(": ") + std::strerror(err) : "");
    return false;
  }
  return finish(w, name, error);
}

bool write_png(const std::string& path, const std::uint32_t* pixels, int width, int height, bool with_alpha,
               std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return write_png(f, path, pixels, width, height, with_alpha, error);
}
}  // namespace formats
