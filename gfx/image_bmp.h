// Reading the pixels of a BMP file whose header decode_bmp has found sane: SDL's reader on the
// desktop (image_bmp_sdl.cpp), our own in the browser (image_bmp.cpp), which has no SDL.
#pragma once
#include <string>

#include "gfx/image_load.h"

namespace gfx {
bool read_bmp(const std::string& path, int max_w, int max_h, Image* out, std::string* error);
// Our own reader: uncompressed 8-bit (palette), 24-bit and 32-bit pictures, as SDL reads them.
bool read_bmp_own(const std::string& path, int max_w, int max_h, Image* out, std::string* error);
}  // namespace gfx
