// BMP files through SDL's reader, on the desktop.
#include <SDL.h>

#include <cstring>

#include "gfx/image_bmp.h"

namespace gfx {

bool read_bmp(const std::string& path, int max_w, int max_h, Image* out, std::string* error) {
  // The loaded surface is converted to ARGB8888, so each pixel is one 0xAARRGGBB word. The
  // original surface is freed whether or not the conversion works.
  SDL_Surface* s = SDL_LoadBMP(path.c_str());
  if (!s) {
    if (error) *error = path + ": " + SDL_GetError();
    return false;
  }
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (!c) {
    if (error) *error = path + ": " + SDL_GetError();
    return false;
  }
  Image img;
  img.file_width = c->w;
  img.file_height = c->h;
  img.width = keep_side_of(c->w, max_w);
  img.height = keep_side_of(c->h, max_h);
  img.texels.resize(static_cast<size_t>(img.width) * static_cast<size_t>(img.height));
  // The surface is locked before its pixels are read.
  SDL_LockSurface(c);
  // Each row starts at the surface's pitch, which may be more than width times 4. Only the kept
  // width of each kept row is copied.
  for (int y = 0; y < img.height; ++y)
    std::memcpy(&img.texels[static_cast<size_t>(y) * static_cast<size_t>(img.width)],
                static_cast<const unsigned char*>(c->pixels) + static_cast<size_t>(y) * static_cast<size_t>(c->pitch),
                static_cast<size_t>(img.width) * 4u);
  SDL_UnlockSurface(c);
  SDL_FreeSurface(c);
  *out = std::move(img);
  return true;
}

}  // namespace gfx
