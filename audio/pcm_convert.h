// Turns a buffer's bytes into the mixer's format, 44 100 Hz stereo 16-bit, once when it is filled.
// Plays 8-bit unsigned, 16-, 24- and 32-bit signed integer, and 32- and 64-bit float samples,
// plain or WAVE_FORMAT_EXTENSIBLE, mono or stereo, at any rate from 100 Hz to 768 kHz. Other
// rates go through SpeexDSP's band-limited resampler (fixed-point: the same bytes everywhere);
// the mixer's own rate is copied sample for sample.
#pragma once
#include <cstddef>
#include <string>

#include "audio/mixer.h"

namespace audio {

// The layout of a format record the mixer can play, or false with the reason. For a record
// tagged extensible, the cbSize extra bytes that follow it are read too.
bool playable_layout(const WAVEFORMATEX& format, SampleLayout* out, std::string* why);

// Mixer frames that size bytes become: a trailing partial frame is dropped.
std::size_t converted_frames(const SampleLayout& layout, std::size_t size);

// What a sound of size bytes holds in memory: its bytes plus its converted samples.
std::size_t sound_memory_cost(const SampleLayout& layout, std::size_t size);

// False, with out left empty, when the memory for the converted samples cannot be had.
bool convert_to_mix_format(const SampleLayout& layout, const BYTE* bytes, std::size_t size, Pcm* out);

}  // namespace audio
