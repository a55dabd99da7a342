// Behind the game's cues (audio/cues.h): the sound layer plays them, a listener hears which voice
// did. Kept apart from the rest of the sound layer so that the game links only this.
#pragma once
#include "audio/cues.h"

namespace cues {
using Player = int (*)(Cue cue);  // sounds the cue; the voice that did (0-2), or -1
void set_player(Player player);
using Listener = void (*)(Cue cue, int voice);
void set_listener(Listener listener);
}  // namespace cues
