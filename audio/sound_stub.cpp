// Placeholder until the sound layer lands: every sound is silent.
#include "audio/sound.h"

namespace {
sound::CueListener g_listener = nullptr;
}

// The table is indexed by the cue's value, so the six names must stay in the order of the Cue
// enumerators.
const char* CueName(Cue cue) {
  static const char* const names[] = {"menu", "confirm", "correct", "wrong", "tick", "go"};
  return names[static_cast<int>(cue)];
}
void SoundSetUp(HWND) {}
void SoundLoad() {}
void SoundRelease() {}
void MusicKeepAlive() {}
void PlayCue(Cue cue) {
  // Voice -1 reports each cue as unsounded.
  if (g_listener) g_listener(cue, -1);
}
namespace sound {
void set_cue_listener(CueListener listener) { g_listener = listener; }
void mix_headless_frame(std::vector<std::int16_t>* out) {
  // 735 sample frames times two channels: one frame of stereo silence.
  if (out) out->insert(out->end(), 735 * 2, 0);
}
}  // namespace sound
