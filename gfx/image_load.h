// Decoding of the texture files (PNG through libpng, BMP by our own reader) into 0xAARRGGBB
// texels. Only the top-left max_w x max_h part is kept, so a huge image costs no more memory
// than the texture it goes into.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gfx {
struct Image {
  int width = 0;  // of what was kept
  int height = 0;
  int file_width = 0;  // as the file declares it
  int file_height = 0;
  std::vector<std::uint32_t> texels;
};

// max_w / max_h of 0 keep the whole image (up to a sane limit). Returns false with a reason.
bool decode_image(const std::string& path, int max_w, int max_h, Image* out, std::string* error);
// How many files decode_image has decoded so far (from any thread): a file is decoded once.
int images_decoded();
bool decode_png(const std::string& path, int max_w, int max_h, Image* out, std::string* error);
bool decode_bmp(const std::string& path, int max_w, int max_h, Image* out, std::string* error);
}  // namespace gfx
