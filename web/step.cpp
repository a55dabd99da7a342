#include "web/step.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <string>

#include "app/winmain.h"
#include "gfx/device.h"
#include "gfx/output.h"
#include "platform/backend.h"
#include "platform/window_backend.h"
#include "replay/driver.h"
#include "replay/key_script.h"

namespace web_step {
namespace {

replay::KeyScript g_script;
std::string g_lines;
bool g_raster_next = false;
bool g_running = false;
IDirect3DDevice9::Output* g_canvas = nullptr;

// What the replay runner does after every presented frame.
void on_present(int frame) { replay::frame_presented(frame, g_raster_next, nullptr, &g_lines); }

std::string page_string(const char* name) {
  char* s = reinterpret_cast<char*>(EM_ASM_INT(
      {
        const v = Module[UTF8ToString($0)];
        return v == null ? 0 : allocateUTF8(String(v));
      },
      name));
  std::string out = s ? s : "";
  std::free(s);
  return out;
}

}  // namespace

bool start() {
  std::string error;
  if (!replay::parse_key_script(page_string("stepKeys"), "keys", &g_script, &error)) {
    window_backend::message_box("step mode", error);
    return false;
  }
  replay::start(g_script, std::strtoll(page_string("stepSeed").c_str(), nullptr, 10));
  backend::headless::on_present(on_present);
  switch (winmain::start_up(nullptr, 1)) {
    case winmain::Start::run:
      g_running = true;
      break;
    case winmain::Start::stop:
      winmain::shut_down();
      break;
    case winmain::Start::failed:
      break;
  }
  return true;
}

}  // namespace web_step

// Runs up to n frames, and returns their trace lines. The last one is drawn into the back buffer,
// and with all set every one is (what a frame costs with its pixels, for measurements).
extern "C" EMSCRIPTEN_KEEPALIVE const char* mokurin_step(int n, int all) {
  using namespace web_step;
  g_lines.clear();
  for (int i = 0; i < n && g_running; ++i) {
    g_raster_next = all || i + 1 == n - 1;  // for the frame after the coming one; see on_present
    if (i == 0) backend::headless::set_raster(all || n == 1);
    if (!winmain::frame()) {
      winmain::shut_down();
      g_running = false;
    }
  }
  return g_lines.c_str();
}

// Shows the back buffer in the page's canvas, as the browser's window surface does.
extern "C" EMSCRIPTEN_KEEPALIVE int mokurin_step_show() {
  using namespace web_step;
  if (!lpD3DDevice) return 0;
  if (!g_canvas) g_canvas = gfx::create_output(nullptr, false);
  return gfx::output_present(g_canvas, lpD3DDevice->back_buffer().data()) ? 1 : 0;
}
