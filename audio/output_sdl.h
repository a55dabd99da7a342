// The real backend's audio device: SDL pulls the mixer's output from its own thread.
#pragma once

namespace audio {
struct SdlOutput;
// Opens the default device at the mixer's format; null (with a warning on stderr) when there is none.
SdlOutput* open_sdl_output();
void close_sdl_output(SdlOutput* out);
int sdl_output_frames(const SdlOutput* out);  // the device's buffer in sample frames
}  // namespace audio
