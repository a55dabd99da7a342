#include "web/step.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/winmain.h"
#include "audio/sound.h"
#include "gfx/device.h"
#include "gfx/output.h"
#include "platform/backend.h"
#include "platform/win32_hooks.h"
#include "platform/window_backend.h"
#include "tools/replay/key_script.h"
#include "tools/replay/trace.h"

namespace web_step {
namespace {

replay::KeyScript g_script;
std::vector<replay::CueRecord> g_cues;
std::string g_lines;
int g_quits_seen = 0;
bool g_raster_next = false;
bool g_running = false;
IDirect3DDevice9::Output* g_canvas = nullptr;

void on_cue(Cue cue, int voice) { g_cues.push_back({cue, voice}); }

void apply_keys(int frame) {
  auto it = g_script.find(frame);
  if (it == g_script.end()) return;
  for (const replay::KeyEvent& e : it->second) backend::hl::set_key(e.vk, e.down);
}

// What the replay runner does after every presented frame, in the same order.
void on_present(int frame) {
  sound::mix_headless_frame(nullptr);
  const int quits = win::quit_requests();
  replay::write_trace_line(frame, g_cues, quits != g_quits_seen, &g_lines);
  g_lines += '\n';
  g_quits_seen = quits;
  g_cues.clear();
  backend::hl::set_raster(g_raster_next);
  apply_keys(frame + 1);
}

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
  backend::select(backend::Kind::headless);
  backend::hl::set_clock(std::strtoll(page_string("stepSeed").c_str(), nullptr, 10));
  sound::set_cue_listener(on_cue);
  backend::hl::on_present(on_present);
  apply_keys(1);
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
    if (i == 0) backend::hl::set_raster(all || n == 1);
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
