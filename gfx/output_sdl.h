// The real backend's window surface: the 640 x 480 back buffer goes into one streaming texture,
// scaled to fit the client area at 4:3 and centred, with black bars where the shapes differ.
#pragma once
#include "gfx/output.h"
#include "gfx/pacer.h"

struct SDL_Renderer;
struct SDL_Texture;

struct IDirect3DDevice9::Output {
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  gfx::Pacer pacer;
  void (*gl_finish)() = nullptr;  // the GL driver's glFinish, when the renderer draws with GL
  bool vsync = false;             // the display's refresh paces presentation, not the pacer
  gfx::VsyncCheck vsync_check;
  bool idle = false;  // the last frame was not shown (window minimized or hidden)
};
