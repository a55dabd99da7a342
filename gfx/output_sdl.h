// The real backend's window surface: the 640 x 480 back buffer goes into one streaming texture,
// scaled to fit the client area at 4:3 and centred, with black bars where the shapes differ.
#pragma once
#include <cstdint>
#include <string>

#include "gfx/d3d9.h"
#include "gfx/pacer.h"
#include "platform/win32.h"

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

namespace gfx {
// Probes whether the video side is up (the Direct3D object needs it).
bool video_available();
// The SDL renderer the window surface got ("opengl", "software", ...); empty before.
std::string& renderer_name();
IDirect3DDevice9::Output* create_output(HWND window, bool software);
bool output_make_texture(IDirect3DDevice9::Output* out);
void output_drop_texture(IDirect3DDevice9::Output* out);
// Whether nobody can see the window (minimized or hidden): frames then go on undrawn.
bool output_hidden(const IDirect3DDevice9::Output* out);
// A frame that is not shown still takes its 60 Hz tick.
void output_idle(IDirect3DDevice9::Output* out);
// Shows the frame; false when it could not be shown.
bool output_present(IDirect3DDevice9::Output* out, const std::uint32_t* pixels);
void destroy_output(IDirect3DDevice9::Output* out);
}  // namespace gfx
