// Fuzz target: texture files (PNG through libpng, BMP through SDL) into the game's texture size.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "gfx/image_load.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/mokurin-fuzz-image-" + std::to_string(getpid());
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  gfx::Image img;
  std::string error;
  if (gfx::decode_image(path, 1024, 1024, &img, &error)) {
    if (img.width > 1024 || img.height > 1024 ||
        img.texels.size() != static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height))
      __builtin_trap();
  }
  return 0;
}
