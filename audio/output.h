// The audio device of a real backend, which pulls the mixer's output as it plays: one
// implementation per backend (output_sdl.cpp on the desktop, output_web.cpp in the browser).
#pragma once

namespace audio {
struct Output;
// Opens the default device at the mixer's format; null (with a warning) when there is none.
Output* open_output();
void close_output(Output* out);
int output_frames(const Output* out);  // how far ahead of the ear the device takes samples
}  // namespace audio
