// One JSON object per frame with the game's state, the cues and the sprites of that frame.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "audio/sound.h"

namespace replay {
struct CueRecord {
  Cue cue;
  int voice;
};
// Appends the trace line of the frame just presented (without the newline) to out.
void write_trace_line(int frame, const std::vector<CueRecord>& cues, bool quit, std::string* out);
}  // namespace replay
