// Turns a buffer's bytes into the mixer's format: 8-bit unsigned or 16-bit signed PCM, mono or
// stereo, at any sample rate, resampled to 44 100 Hz stereo 16-bit.
#pragma once
#include <string>

#include "audio/mixer.h"

namespace audio {
// False, with the reason, for a format the mixer cannot play. A trailing partial frame is dropped.
bool convert_to_mix_format(const WAVEFORMATEX& format, const BYTE* bytes, std::size_t size, Pcm* out, std::string* why);
}  // namespace audio
