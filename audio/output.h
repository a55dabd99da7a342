// The audio device of a real backend, which pulls the mixer's output as it plays: one
// implementation per backend (output_sdl.cpp on the desktop, output_web.cpp in the browser).
#pragma once
#include <cstddef>
#include <cstdint>

namespace audio {
struct Output;
// Opens the default device at the mixer's format; null (with a warning) when there is none.
Output* open_output();
void close_output(Output* out);
int output_frames(const Output* out);  // how far ahead of the ear the device takes samples
// What every backend's device plays: frames stereo sample frames of the mix at the player's output
// level (output_level.cpp). The level applies to what leaves for the device, never to the mix:
// voices and pools play on exactly as they would, muted or not.
void mix_for_output(std::int16_t* out, std::size_t frames);

// The sound output each backend fills, one row per kind (output_level.cpp): the real backend opens
// its device (open_output above); the headless one has none and is mixed on demand, a frame at a
// time, by the replay runner.
struct SoundOutput {
  bool (*open)(Output** out);  // the device in *out (none for the headless backend); false: no device
};
const SoundOutput& sound_output();
}  // namespace audio
