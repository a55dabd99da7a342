// BMP files in the browser, which has no SDL: our own reader.
#include "gfx/image_bmp.h"

namespace gfx {
bool read_bmp(const std::string& path, int max_w, int max_h, Image* out, std::string* error) {
  return read_bmp_own(path, max_w, max_h, out, error);
}
}  // namespace gfx
