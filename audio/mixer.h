// The mixer: adds the playing voices, already in the mixer's format, with saturation. The audio
// callback (real backend) or the replay runner (headless) pulls from it; the game thread starts
// voices. Both sides take the mixer's lock.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/wave_format.h"

namespace audio {

constexpr DWORD kMixRate = 44100;
constexpr WORD kMixChannels = 2;
constexpr WORD kMixBits = 16;
// One video frame of sound at the game's 60 frames a second: 735 sample frames.
constexpr std::size_t kMixFramesPerFrame = kMixRate / 60;

using Pcm = std::vector<std::int16_t>;  // interleaved stereo frames at kMixRate

enum class SampleType { integer, ieee_float };

// How a buffer's bytes hold its samples, read from its format record when it is created.
struct SampleLayout {
  SampleType type = SampleType::integer;
  WORD channels = 0;
  WORD bits = 0;  // container size: 8, 16, 24, 32 or 64
  DWORD rate = 0;
  std::size_t frame_bytes() const { return static_cast<std::size_t>(channels) * (bits / 8u); }
};

struct SoundData {
  std::vector<BYTE> bytes;  // in the buffer's own format, as locked and filled
  WAVEFORMATEX format{};    // the head of the record the buffer was made with
  SampleLayout layout;
  std::shared_ptr<const Pcm> pcm;  // set at unlock; swapped only under the mixer's lock
  // The device's count of sound memory in use, given back when the last buffer holding these
  // samples goes.
  std::shared_ptr<std::size_t> memory_in_use;
  std::size_t memory_cost = 0;

  SoundData() = default;
  SoundData(const SoundData&) = delete;
  SoundData& operator=(const SoundData&) = delete;
  ~SoundData() {
    if (memory_in_use) *memory_in_use -= memory_cost;
  }
};

struct Voice {
  std::shared_ptr<SoundData> data;
  std::size_t pos = 0;  // next frame to play
  bool playing = false;
  bool looping = false;
};

std::mutex& mixer_lock();
void add_voice(Voice* v);     // takes the lock
void remove_voice(Voice* v);  // takes the lock
// Mixes frames stereo frames into out, advancing every playing voice. Takes the lock.
void mix(std::int16_t* out, std::size_t frames);

}  // namespace audio
