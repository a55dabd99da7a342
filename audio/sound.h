// The game's sound: device set-up, loading the seven WAV files into buffers and voice pools,
// the cue rules, the music keep-alive and the release at exit.
#pragma once
#include <cstdint>
#include <vector>

#include "audio/cues.h"
#include "platform/win32.h"

void SoundSetUp(HWND hwnd);  // device, cooperative level, primary buffer and its format
void SoundLoad();            // music, effects and voice pools, in the game's order
// The sounds whose buffers stayed empty because their files came after start-up (the browser
// fetches them after the first picture: they cannot play before the player's first tap anyway).
void SoundLoadLate();
void SoundRelease();    // music, pools slot by slot, single buffers, primary, device
void MusicKeepAlive();  // once per frame: play the music looping

namespace sound {
// Told of every cue the game asks for: the voice that sounded it (0-2, 0 for a single buffer),
// or -1 when no voice was free or the sound is missing.
using CueListener = void (*)(Cue cue, int voice);
void set_cue_listener(CueListener listener);
// The sound files come after start-up (SoundLoadLate loads them): a file not there yet at start-up
// is no fault to report.
void expect_files_later();
// Headless backend: mixes one frame's worth of output (735 stereo sample frames at 44 100 Hz)
// and appends it to out when out is not null.
void mix_headless_frame(std::vector<std::int16_t>* out);
}  // namespace sound
