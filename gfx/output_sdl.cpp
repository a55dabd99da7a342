#include "gfx/output_sdl.h"

#include <SDL.h>

#include <cstdio>

#include "platform/pointer.h"
#include "platform/window_sdl.h"

namespace gfx {

bool video_available() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

std::string& renderer_name() {
  static std::string name;
  return name;
}

IDirect3DDevice9::Output* create_output(HWND, bool software) {
  SDL_Window* w = window_backend::sdl_window();
  if (!w) return nullptr;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Our own 60 Hz schedule paces presentation unless the display runs at 60 Hz (see below).
  // A renderer named in SDL_RENDER_DRIVER is taken as it is.
  Uint32 flags = software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
  if (!software && SDL_GetHint(SDL_HINT_RENDER_DRIVER)) flags = 0;
  SDL_Renderer* r = SDL_CreateRenderer(w, -1, flags);
  if (!r) return nullptr;
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(r, &info) == 0 && info.name) renderer_name() = info.name;
  auto* out = new IDirect3DDevice9::Output;
  out->renderer = r;
  if (renderer_name().rfind("opengl", 0) == 0 && !SDL_GetHint("MOKURIN_NO_GL_FINISH"))
    out->gl_finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
  // On a 60 Hz display a schedule of our own beats against the refresh and tears: there the
  // refresh paces the frames (docs/QUIRKS.md).
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(w);
  const double hz = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
  if (!software && vsync_paces(hz) && !SDL_GetHint("MOKURIN_NO_VSYNC")) out->vsync = SDL_RenderSetVSync(r, 1) == 0;
  if (!output_make_texture(out)) {
    SDL_DestroyRenderer(r);
    delete out;
    return nullptr;
  }
  // Until its first frame the window shows the white of its class background, as it always has,
  // not whatever the new surface holds, while the pictures and sounds load.
  SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
  return out;
}

bool output_make_texture(IDirect3DDevice9::Output* out) {
  if (!out || !out->renderer) return false;
  if (!out->texture) {
    out->texture = SDL_CreateTexture(out->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kBackWidth,
                                     kBackHeight);
    // The back buffer is opaque and covers the whole window: a plain copy, nothing to blend.
    if (out->texture) SDL_SetTextureBlendMode(out->texture, SDL_BLENDMODE_NONE);
  }
  return out->texture != nullptr;
}

void output_drop_texture(IDirect3DDevice9::Output* out) {
  if (out && out->texture) {
    SDL_DestroyTexture(out->texture);
    out->texture = nullptr;
  }
}

bool output_hidden(const IDirect3DDevice9::Output*) {
  SDL_Window* w = window_backend::sdl_window();
  return !w || (SDL_GetWindowFlags(w) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

void output_idle(IDirect3DDevice9::Output* out) {
  if (!out) return;
  if (!out->idle) out->pacer.restart();  // a vsync'd run leaves the schedule behind
  out->idle = true;
  out->pacer.wait(true);
}

bool output_present(IDirect3DDevice9::Output* out, const std::uint32_t* pixels) {
  if (!out || !out->texture) return false;
  if (out->idle) out->pacer.restart();
  out->idle = false;
  // Behind the schedule (showing frames costs more than a period): this frame is not shown, so
  // that the game's frames keep their 60 a second.
  if (!out->vsync && out->pacer.behind()) return true;
  if (SDL_UpdateTexture(out->texture, nullptr, pixels, kBackWidth * 4) != 0) return false;
  int ow = 0, oh = 0;
  if (SDL_GetRendererOutputSize(out->renderer, &ow, &oh) != 0) return false;
  const pointer::Rect box = pointer::letterbox(ow, oh);
  const SDL_Rect dst{box.x, box.y, box.w, box.h};
  if (box.w != ow || box.h != oh) {
    SDL_SetRenderDrawColor(out->renderer, 0, 0, 0, 255);
    SDL_RenderClear(out->renderer);
  }
  if (SDL_RenderCopy(out->renderer, out->texture, nullptr, &dst) != 0) return false;
  // Draw now, so that only the swap is left for the tick; a GL driver is made to finish too.
  SDL_RenderFlush(out->renderer);
  if (out->gl_finish) out->gl_finish();
  if (!out->vsync) out->pacer.wait();
  SDL_RenderPresent(out->renderer);
  if (out->vsync && out->vsync_check.on_present(monotonic_ns()) == VsyncCheck::Verdict::not_pacing) {
    std::fprintf(stderr, "mokurin: the display does not wait for its refresh; keeping our own 60 Hz schedule\n");
    SDL_RenderSetVSync(out->renderer, 0);
    out->vsync = false;
    out->pacer.restart();
  }
  return true;
}

void output_wait_tick(IDirect3DDevice9::Output* out) {
  if (out) out->pacer.wait();
}

void output_restart_ticks(IDirect3DDevice9::Output* out) {
  if (out) out->pacer.restart();
}

void destroy_output(IDirect3DDevice9::Output* out) {
  if (!out) return;
  output_drop_texture(out);
  if (out->renderer) SDL_DestroyRenderer(out->renderer);
  delete out;
}

}  // namespace gfx
