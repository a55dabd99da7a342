// What the sound tests share: the mixer's frames per video frame, WAV formats and samples, a mix,
// and a working folder for the length of a test.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "audio/dsound.h"
#include "audio/mixer.h"
#include "tests/testkit/fixtures.h"

namespace sound_test {

using testkit::le16;

constexpr std::size_t kVideoFrame = 735;  // mixer frames per video frame

inline WAVEFORMATEX format(WORD channels, DWORD rate, WORD bits, WORD tag = WAVE_FORMAT_PCM) {
  WAVEFORMATEX f{};
  f.wFormatTag = tag;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
  f.nAvgBytesPerSec = rate * f.nBlockAlign;
  f.wBitsPerSample = bits;
  return f;
}

inline std::string pcm16(const std::vector<int>& samples) {
  std::string s;
  for (int v : samples) s += le16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
  return s;
}

// Stereo frames whose every value is distinct: left rises, right falls.
inline std::vector<int> ramp_stereo(int frames) {
  std::vector<int> v;
  for (int i = 0; i < frames; ++i) {
    v.push_back(i * 13 - 6500);
    v.push_back(6500 - i * 13);
  }
  return v;
}

inline std::vector<std::int16_t> mix(std::size_t frames) {
  std::vector<std::int16_t> out(frames * 2);
  audio::mix(out.data(), frames);
  return out;
}

inline bool silent(const std::vector<std::int16_t>& v) {
  for (std::int16_t s : v)
    if (s != 0) return false;
  return true;
}

inline bool playing(IDirectSoundBuffer* b) {
  DWORD status = 0;
  b->GetStatus(&status);
  return (status & DSBSTATUS_PLAYING) != 0;
}

inline void release(IDirectSoundBuffer*& b) {
  if (b) b->Release();
  b = nullptr;
}

class Cwd {
 public:
  explicit Cwd(const std::string& dir) {
    if (!getcwd(old_, sizeof old_)) old_[0] = 0;
    EXPECT_EQ(chdir(dir.c_str()), 0);
  }
  ~Cwd() { EXPECT_EQ(chdir(old_), 0); }

 private:
  char old_[4096];
};

}  // namespace sound_test
