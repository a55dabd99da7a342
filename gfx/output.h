// The window surface of a real backend: where the finished 640 x 480 back buffer is shown, one
// implementation per backend (output_sdl.cpp on the desktop, output_web.cpp in the browser).
#pragma once
#include <cstdint>
#include <string>

#include "gfx/d3d9.h"
#include "platform/win32.h"

namespace gfx {
// Probes whether the video side is up (the Direct3D object needs it).
bool video_available();
// The renderer the window surface got ("opengl", "software", "canvas", ...); empty before.
std::string& renderer_name();
IDirect3DDevice9::Output* create_output(HWND window, bool software);
bool output_make_texture(IDirect3DDevice9::Output* out);
void output_drop_texture(IDirect3DDevice9::Output* out);
// Whether nobody can see the window (minimized or hidden): frames then go on undrawn.
bool output_hidden(const IDirect3DDevice9::Output* out);
// A frame that is not shown still takes its 60 Hz tick.
void output_idle(IDirect3DDevice9::Output* out);
// Shows the frame at the display's next 60 Hz tick; false when it could not be shown.
bool output_present(IDirect3DDevice9::Output* out, const std::uint32_t* pixels);
// Waits for the next tick without showing anything (the game keeps its speed while the screen
// cannot be reached), and starts the ticks afresh after a reset.
void output_wait_tick(IDirect3DDevice9::Output* out);
void output_restart_ticks(IDirect3DDevice9::Output* out);
void destroy_output(IDirect3DDevice9::Output* out);

// The picture output each backend fills, one row per kind (picture_output.cpp): the real
// backend's is the functions above; the headless one has no surface and draws the pixels only
// when something wants them (screenshots, --raster). The device asks the selected backend's row.
struct PictureOutput {
  bool (*available)();  // the video side is up (the Direct3D object needs it)
  // The surface of a new device in *out (none for the headless backend); false when it cannot be made.
  bool (*create)(HWND window, bool software, IDirect3DDevice9::Output** out);
  bool (*hidden)(const IDirect3DDevice9::Output* out);
  bool (*wants_pixels)();  // whether a frame is rasterized before it is presented
  void (*idle)(IDirect3DDevice9::Output* out);
  bool (*present)(IDirect3DDevice9::Output* out, const std::uint32_t* pixels);
};
const PictureOutput& picture_output();
}  // namespace gfx
