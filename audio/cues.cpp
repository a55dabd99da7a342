#include "audio/cues_hooks.h"

namespace {
cues::Player g_player = nullptr;      // constant-initialized: set during the sound layer's start
cues::Listener g_listener = nullptr;  // the replay runner's and the tests' ear
}  // namespace

const char* CueName(Cue cue) {
  static const char* const names[] = {"menu", "confirm", "correct", "wrong", "tick", "go"};
  return names[static_cast<int>(cue)];
}

void PlayCue(Cue cue) {
  const int voice = g_player ? g_player(cue) : -1;
  if (g_listener) g_listener(cue, voice);
}

namespace cues {
void set_player(Player player) { g_player = player; }
void set_listener(Listener listener) { g_listener = listener; }
}  // namespace cues
