// The browser's window surface: the 640 x 480 back buffer goes into the page's canvas, which the
// page stretches over its whole area at 4:3. The animation frames pace the game (see the web
// entry point), so presenting never waits.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <vector>

#include "gfx/output.h"

struct IDirect3DDevice9::Output {
  std::vector<std::uint8_t> rgba;  // the back buffer as the canvas takes it
  bool ready = false;
};

namespace gfx {

bool video_available() {
  return EM_ASM_INT({ return document.getElementById('canvas') ? 1 : 0; }) != 0;
}

std::string& renderer_name() {
  static std::string name = "canvas";
  return name;
}

IDirect3DDevice9::Output* create_output(HWND, bool) {
  if (!video_available()) return nullptr;
  auto* out = new IDirect3DDevice9::Output;
  if (!output_make_texture(out)) {
    delete out;
    return nullptr;
  }
  return out;
}

bool output_make_texture(IDirect3DDevice9::Output* out) {
  if (!out) return false;
  out->rgba.assign(static_cast<std::size_t>(kBackWidth) * kBackHeight * 4, 0);
  out->ready = EM_ASM_INT(
                   {
                     const canvas = document.getElementById('canvas');
                     if (!canvas) return 0;
                     canvas.width = $0;
                     canvas.height = $1;
                     Module.canvasContext = canvas.getContext('2d', {alpha : false});
                     return Module.canvasContext ? 1 : 0;
                   },
                   kBackWidth, kBackHeight) != 0;
  return out->ready;
}

void output_drop_texture(IDirect3DDevice9::Output* out) {
  if (out) out->ready = false;
}

bool output_present(IDirect3DDevice9::Output* out, const std::uint32_t* pixels) {
  if (!out || !out->ready) return false;
  // 0xAARRGGBB texels to the canvas's R, G, B, A bytes, opaque: the back buffer is what shows.
  std::uint8_t* d = out->rgba.data();
  const std::size_t n = static_cast<std::size_t>(kBackWidth) * kBackHeight;
  for (std::size_t i = 0; i < n; ++i, d += 4) {
    const std::uint32_t p = pixels[i];
    d[0] = static_cast<std::uint8_t>(p >> 16);
    d[1] = static_cast<std::uint8_t>(p >> 8);
    d[2] = static_cast<std::uint8_t>(p);
    d[3] = 0xFF;
  }
  EM_ASM(
      {
        const pixels = new Uint8ClampedArray(HEAPU8.buffer, $0, $1 * $2 * 4);
        Module.canvasContext.putImageData(new ImageData(pixels, $1, $2), 0, 0);
        if (Module.onPresent) Module.onPresent();
      },
      out->rgba.data(), kBackWidth, kBackHeight);
  return true;
}

// The page stops calling for frames while it is hidden, so a frame that runs is a frame seen.
bool output_hidden(const IDirect3DDevice9::Output*) { return false; }
void output_idle(IDirect3DDevice9::Output*) {}

void output_wait_tick(IDirect3DDevice9::Output*) {}
void output_restart_ticks(IDirect3DDevice9::Output*) {}

void destroy_output(IDirect3DDevice9::Output* out) { delete out; }

}  // namespace gfx
