// Fuzz target: texture files (PNG through libpng, BMP through SDL) loaded as the game loads them,
// into a texture of the game's size with the colour key.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "gfx/d3d9.h"
#include "gfx/image_load.h"
#include "platform/backend.h"

namespace {
void check(bool ok) {
  if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/mokurin-fuzz-image-" + std::to_string(getpid());
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  gfx::Image img;
  std::string error;
  if (gfx::decode_image(path, 1024, 1024, &img, &error)) {
    check(img.width <= 1024 && img.height <= 1024 &&
          img.texels.size() == static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height));
  } else {
    check(!error.empty());
  }

  // The loader of the game: a texture of exactly the size asked for, the picture at its top-left,
  // opaque magenta made transparent black.
  backend::select(backend::Kind::headless);
  static IDirect3DDevice9* device = [] {
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 640;
    pp.BackBufferHeight = 480;
    return new IDirect3DDevice9(nullptr, pp, true);
  }();
  constexpr UINT kSide = 256;  // the game asks 1024 or 2048; the code path is the same
  IDirect3DTexture9* tex = nullptr;
  D3DXCreateTextureFromFileExA(device, path.c_str(), kSide, kSide, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                               D3DX_FILTER_NONE, D3DX_DEFAULT, 0xFFFF00FF, nullptr, nullptr, &tex);
  if (tex) {
    check(tex->width() == static_cast<int>(kSide) && tex->height() == static_cast<int>(kSide));
    for (std::size_t i = 0; i < std::size_t{kSide} * kSide; ++i) check(tex->texels()[i] != 0xFFFF00FFu);
    tex->Release();
  }
  return 0;
}
