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

using Pcm = std::vector<std::int16_t>;  // interleaved stereo frames at kMixRate

struct SoundData {
  std::vector<BYTE> bytes;  // in the buffer's own format, as locked and filled
  WAVEFORMATEX format{};
  std::shared_ptr<const Pcm> pcm;  // set at unlock; swapped only under the mixer's lock
  bool warned = false;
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
