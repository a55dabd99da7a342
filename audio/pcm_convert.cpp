#include "audio/pcm_convert.h"

namespace audio {
namespace {
constexpr DWORD kMinRate = 100;
constexpr DWORD kMaxRate = 768000;
constexpr std::size_t kMaxFrames = std::size_t{kMixRate} * 60 * 30;  // half an hour of sound

std::int32_t sample(const BYTE* p, WORD bits) {
  if (bits == 8) return (static_cast<std::int32_t>(p[0]) - 128) * 256;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8));
}
}  // namespace

bool convert_to_mix_format(const WAVEFORMATEX& f, const BYTE* bytes, std::size_t size, Pcm* out, std::string* why) {
  out->clear();
  const WORD channels = f.nChannels;
  const WORD bits = f.wBitsPerSample;
  const DWORD rate = f.nSamplesPerSec;
  if (f.wFormatTag != WAVE_FORMAT_PCM) {
    *why = "format tag " + std::to_string(f.wFormatTag) + " is not PCM";
    return false;
  }
  if (channels != 1 && channels != 2) {
    *why = std::to_string(channels) + " channels";
    return false;
  }
  if (bits != 8 && bits != 16) {
    *why = std::to_string(bits) + "-bit samples";
    return false;
  }
  if (rate < kMinRate || rate > kMaxRate) {
    *why = "sample rate " + std::to_string(rate) + " Hz";
    return false;
  }
  const std::size_t frame_bytes = static_cast<std::size_t>(channels) * (bits / 8u);
  const std::size_t in_frames = size / frame_bytes;
  const std::size_t out_frames =
      static_cast<std::size_t>((static_cast<unsigned long long>(in_frames) * kMixRate + rate / 2) / rate);
  if (out_frames > kMaxFrames) {
    *why = "longer than half an hour";
    return false;
  }
  out->resize(out_frames * kMixChannels);
  auto at = [&](std::size_t frame, WORD ch) {
    return sample(bytes + frame * frame_bytes + (channels == 2 ? ch : 0) * (bits / 8u), bits);
  };
  if (rate == kMixRate) {
    // At the mixer's rate (the music) every sample is copied: the same result as the loop below
    // without its division per sample, which kept the music on the start-up time.
    for (std::size_t i = 0; i < out_frames; ++i)
      for (WORD ch = 0; ch < kMixChannels; ++ch) (*out)[i * kMixChannels + ch] = static_cast<std::int16_t>(at(i, ch));
    return true;
  }
  for (std::size_t i = 0; i < out_frames; ++i) {
    // Linear interpolation between the two nearest source frames.
    const unsigned long long pos = static_cast<unsigned long long>(i) * rate;
    const std::size_t j = static_cast<std::size_t>(pos / kMixRate);
    const std::int64_t frac = static_cast<std::int64_t>(pos % kMixRate);
    const std::size_t k = j + 1 < in_frames ? j + 1 : j;
    for (WORD ch = 0; ch < kMixChannels; ++ch) {
      const std::int64_t a = at(j, ch), b = at(k, ch);
      (*out)[i * kMixChannels + ch] = static_cast<std::int16_t>(a + (b - a) * frac / std::int64_t{kMixRate});
    }
  }
  return true;
}

}  // namespace audio
