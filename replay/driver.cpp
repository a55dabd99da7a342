/*
 * Keeps the run's state between frames: the script being replayed, the cues heard since the last
 * trace line and the quit-request count last seen. start sets this up and presses the keys for
 * frame 1. frame_presented is then called after each presented frame, writes that frame's output
 * and prepares the next frame.
 */
#include "replay/driver.h"

#include "audio/sound.h"
#include "platform/backend.h"
#include "platform/win32_hooks.h"
#include "replay/trace.h"

namespace replay {
namespace {

const KeyScript* g_script = nullptr;
std::vector<CueRecord> g_cues;
int g_quits_seen = 0;

void on_cue(Cue cue, int voice) { g_cues.push_back({cue, voice}); }

void apply_keys(int frame) {
  auto it = g_script->find(frame);
  if (it == g_script->end()) return;
  for (const KeyEvent& e : it->second) backend::headless::set_key(e.vk, e.down);
}

}  // namespace

void start(const KeyScript& script, long long seed) {
  g_script = &script;
  g_cues.clear();
  g_cues.reserve(16);
  // Taking the count here means the first trace line marks a quit only for requests made after
  // start.
  g_quits_seen = win::quit_requests();
  backend::select(backend::Kind::headless);
  backend::headless::set_clock(seed);
  sound::set_cue_listener(on_cue);
  apply_keys(1);
}

void frame_presented(int frame, bool raster_next, std::vector<std::int16_t>* sound, std::string* trace_line) {
  sound::mix_headless_frame(sound);
  const int quits = win::quit_requests();
  if (trace_line) {
    // A quit is reported when the request count changed during this frame.
    write_trace_line(frame, g_cues, quits != g_quits_seen, trace_line);
    *trace_line += '\n';
  }
  // The cues and the quit count are reset whether or not a trace line was asked for.
  g_quits_seen = quits;
  g_cues.clear();
  backend::headless::set_raster(raster_next);
  apply_keys(frame + 1);
}

}  // namespace replay
