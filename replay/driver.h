// The headless frame driver: what the replay runner and the page's step mode do around every
// presented frame, in the same order, so that both write the same trace and the same sound.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "replay/key_script.h"

namespace replay {

// Selects the headless backend with its clock at seed, listens to the game's cues and presses the
// keys of frame 1. The script must outlive the run.
void start(const KeyScript& script, long long seed);

// After frame `frame` is presented: mixes its sound (appended to sound when given), appends its
// trace line and a newline to trace_line when given, then sets what frame + 1 needs: its pixels
// drawn or not (raster_next) and its keys.
void frame_presented(int frame, bool raster_next, std::vector<std::int16_t>* sound, std::string* trace_line);

}  // namespace replay
