// The sound device's stream, watched from outside the sound layer: this program's own
// SDL_OpenAudioDevice stands between SDL and the layer's callback and notes when each buffer is
// filled and where a cue's first sample lands in it.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

namespace bench {

extern int g_rate, g_channels;  // of the device as opened

// A cue's first sample: arm with the time the cue is asked for; the stream time of its first
// non-zero sample is stored then.
extern std::atomic<std::int64_t> g_armed_at;  // 0 when not watching
extern std::atomic<std::int64_t> g_first_sample;

// Gaps between two buffer fills and what filling one cost (nanoseconds), while g_watch_gaps is
// set; the vectors are filled by the audio thread up to the capacity reserved beforehand.
extern std::atomic<bool> g_watch_gaps;
extern std::vector<std::int64_t> g_gaps, g_fill_costs, g_fill_cpu;

// With no sound card here, SDL's dummy driver plays the device: it takes one buffer every
// buffer's time, as a card does. Set SDL_AUDIODRIVER to measure a real one.
const char* audio_driver();
// The game's sound set up and loaded on the real device; the device buffer's length in sample
// frames, or 0 when there is no device.
int open_game_sound();

}  // namespace bench
