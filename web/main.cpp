// The game in the browser. The page calls back once per display refresh; the 60 Hz grid decides
// which callbacks run a frame, so the game keeps its speed on any display. The frames are the
// desktop's own: the same start-up, frame and shut-down that WinMain runs in its loop.
//
// With ?step in the page's address the program runs as the replay runner does instead (headless
// keyboard and sound, a seed and a key script from the address), one frame at a time at the
// page's request, writing the same trace line per frame (see web/step.cpp).
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/winmain.h"
#include "audio/output_web.h"
#include "audio/sound.h"
#include "game/state.h"
#include "gfx/late_textures.h"
#include "gfx/pacer.h"
#include "platform/backend.h"
#include "platform/data_files.h"
#include "platform/pointer.h"
#include "platform/settings.h"
#include "platform/win32.h"
#include "replay/key_script.h"
#include "replay/trace.h"
#include "web/step.h"

namespace {
gfx::FrameGrid g_grid;
std::vector<float> g_frame_ms;  // time each frame took, for the page's measurements

bool g_running = false;
bool g_held = false;
unsigned g_settings_writes_seen = 0;

// The page keeps the settings file in the browser's storage: it is told when the game wrote it.
void watch_settings() {
  if (settings::writes() == g_settings_writes_seen) return;
  g_settings_writes_seen = settings::writes();
  const std::string file = settings::folder() + "/settings";
  EM_ASM(
      {
        if (Module.onSettingsSaved) Module.onSettingsSaved(UTF8ToString($0));
      },
      file.c_str());
}

// A round cannot begin before its pictures are in: the frames wait at the first frame of the
// countdown (the title menu never shows the atlases), and the page says what it waits for.
bool hold_for_pictures() {
  const bool hold = Game_Start_Flg && gfx::late::waiting();
  if (hold != g_held) {
    g_held = hold;
    EM_ASM(
        {
          if (Module.onWaitingForPictures) Module.onWaitingForPictures($0 != 0);
        },
        hold);
  }
  return hold;
}

void game_ended(int code) {
  g_running = false;
  settings::flush();  // a change made just before the end is kept too
  watch_settings();
  EM_ASM(
      {
        if (Module.onGameEnd) Module.onGameEnd($0);
      },
      code);
}

EM_BOOL on_animation_frame(double now_ms, void*) {
  audio::pump_web_output();
  if (!g_grid.due(static_cast<std::int64_t>(now_ms * 1e6))) return EM_TRUE;
  if (hold_for_pictures()) return EM_TRUE;
  const double t0 = emscripten_get_now();
  const bool go_on = winmain::frame();
  if (g_frame_ms.size() < 100'000) g_frame_ms.push_back(static_cast<float>(emscripten_get_now() - t0));
  watch_settings();
  if (go_on) return EM_TRUE;
  gfx::late::forget();
  game_ended(winmain::shut_down());
  return EM_FALSE;
}
}  // namespace

// The page wrote files that came after start-up into data/: the round's pictures or the sounds.
extern "C" EMSCRIPTEN_KEEPALIVE void mokurin_files_arrived() {
  if (!g_running) return;
  gfx::late::arrived();
  SoundLoadLate();
}

// How long the game's frames took, in milliseconds: the median of the last n (0: of all).
extern "C" EMSCRIPTEN_KEEPALIVE double mokurin_frame_ms_median(int n) {
  if (g_frame_ms.empty()) return 0;
  const std::size_t count =
      n > 0 ? std::min<std::size_t>(static_cast<std::size_t>(n), g_frame_ms.size()) : g_frame_ms.size();
  std::vector<float> last(g_frame_ms.end() - static_cast<std::ptrdiff_t>(count), g_frame_ms.end());
  std::nth_element(last.begin(), last.begin() + static_cast<std::ptrdiff_t>(count / 2), last.end());
  return last[count / 2];
}

extern "C" EMSCRIPTEN_KEEPALIVE int mokurin_frames_run() { return static_cast<int>(g_frame_ms.size()); }
extern "C" EMSCRIPTEN_KEEPALIVE double mokurin_frames_missed() { return static_cast<double>(g_grid.missed()); }

// Where a click or a tap means a key on the screen now shown, as [x, y, w, h] in screen pixels:
// what the page keeps its own controls clear of.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mokurin_click_regions() {
  static std::string json;
  json = "[";
  const pointer::ClickMap& map = pointer::click_map();
  for (int i = 0; i < map.count; ++i) {
    const pointer::Box& b = map.regions[static_cast<std::size_t>(i)].box;
    json += (i ? ",[" : "[") + std::to_string(b.x) + "," + std::to_string(b.y) + "," + std::to_string(b.w) + "," +
            std::to_string(b.h) + "]";
  }
  json += "]";
  return json.c_str();
}

// The game's state as it stands, as a trace line without the frame's cues, and the keys the game
// sees down ("down"): what the live tests look at.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mokurin_state() {
  static std::string line;
  line.clear();
  replay::write_trace_line(backend::headless::frames_presented(), {}, false, &line);
  line.pop_back();  // the closing brace
  line += ",\"down\":[";
  const char* sep = "";
  for (const replay::KeyName& k : replay::kKeys)
    if (GetAsyncKeyState(k.vk) & 0x8000) {
      line += sep + std::string("\"") + k.name + "\"";
      sep = ",";
    }
  line += "]}";
  return line.c_str();
}

int main() {
  if (EM_ASM_INT({ return Module.stepMode ? 1 : 0; })) return web_step::start() ? 0 : 2;
  backend::select(backend::Kind::real);
  // The round's atlases and the sounds may still be on their way (see web/page.js): the title
  // needs no atlas, and no sound plays before the player's first key or tap.
  if (EM_ASM_INT({ return Module.filesLater ? 1 : 0; })) {
    gfx::late::expect({data_files::kQuestionAtlas, data_files::kAnswerAtlas});
    sound::expect_files_later();
  }
  switch (winmain::start_up(nullptr, 1)) {
    case winmain::Start::failed:
      gfx::late::forget();
      game_ended(0);
      return 0;
    case winmain::Start::stop:
      gfx::late::forget();
      game_ended(winmain::shut_down());
      return 0;
    case winmain::Start::run:
      break;
  }
  g_running = true;
  g_settings_writes_seen = settings::writes();
  emscripten_request_animation_frame_loop(on_animation_frame, nullptr);
  return 0;  // the page's callbacks go on
}
