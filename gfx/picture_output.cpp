/*
 * Chooses the picture output by backend kind. A headless backend gets a table that always reports
 * video, makes no surface, is never hidden, rasterizes through backend::headless::raster and
 * accepts every present without showing it. Other backends get kReal, built from the platform's
 * output functions.
 */
#include "gfx/output.h"
#include "platform/backend.h"

namespace gfx {
namespace {

// Adapts create_output to the table's signature: a null surface becomes false, and *out is set
// either way.
bool create_surface(HWND window, bool software, IDirect3DDevice9::Output** out) {
  *out = create_output(window, software);
  return *out != nullptr;
}

constexpr PictureOutput kReal{video_available,     create_surface, output_hidden,
                              [] { return true; }, output_idle,    output_present};

constexpr PictureOutput kHeadless{[] { return true; },
                                  [](HWND, bool, IDirect3DDevice9::Output** out) {
                                    *out = nullptr;
                                    return true;
                                  },
                                  [](const IDirect3DDevice9::Output*) { return false; },
                                  backend::headless::raster,
                                  [](IDirect3DDevice9::Output*) {},
                                  [](IDirect3DDevice9::Output*, const std::uint32_t*) { return true; }};

}  // namespace

const PictureOutput& picture_output() { return backend::kind() == backend::Kind::headless ? kHeadless : kReal; }

}  // namespace gfx
