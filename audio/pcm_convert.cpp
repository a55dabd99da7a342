#include "audio/pcm_convert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <numeric>
#include <vector>

#include "speex_resampler.h"

// The same resampler built with a full table of filter phases (see third_party/speexdsp/CMakeLists.txt).
extern "C" {
SpeexResamplerState* mokurin_speex_full_table_resampler_init(spx_uint32_t channels, spx_uint32_t in_rate,
                                                             spx_uint32_t out_rate, int quality, int* err);
int mokurin_speex_full_table_resampler_skip_zeros(SpeexResamplerState* st);
int mokurin_speex_full_table_resampler_process_interleaved_int(SpeexResamplerState* st, const spx_int16_t* in,
                                                               spx_uint32_t* in_len, spx_int16_t* out,
                                                               spx_uint32_t* out_len);
void mokurin_speex_full_table_resampler_destroy(SpeexResamplerState* st);
}

namespace audio {
namespace {
constexpr DWORD kMinRate = 100;
constexpr DWORD kMaxRate = 768000;
// 0-10; 5 keeps every image of a tone more than 75 dB below it (BENCHMARKS.md, "Resampling").
constexpr int kResampleQuality = 5;
constexpr std::size_t kChunkFrames = 4096;  // converted and resampled a piece at a time
constexpr unsigned kFilterTaps = 80;        // the filter length of quality 5 at or below 44 100 Hz
// A full table of filter phases is up to 4 times faster to use than an interpolated one; it
// is used while it stays within 2 MiB (every common rate, and 100 Hz or 768 kHz too).
constexpr unsigned long long kMaxFullTable = 1u << 20;

// The media-type tail every extensible sub-format shares.
constexpr WORD kGuidData2 = 0x0000;
constexpr WORD kGuidData3 = 0x0010;
constexpr BYTE kGuidData4[8] = {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::int16_t clamp16(std::int64_t v) { return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -32768, 32767)); }

std::int16_t from_float(double x) {
  if (std::isnan(x)) return 0;
  return clamp16(static_cast<std::int64_t>(std::floor(std::clamp(x, -1.0, 1.0) * 32768.0 + 0.5)));
}

// One sample as 16-bit: 8- and 16-bit exactly, wider ones rounded to the nearest step.
std::int16_t sample(const BYTE* p, const SampleLayout& l) {
  if (l.type == SampleType::ieee_float) {
    if (l.bits == 32) {
      float f;  // little-endian IEEE, as the file stores it (no std::bit_cast in the browser's C++ library)
      std::memcpy(&f, p, 4);
      return from_float(f);
    }
    double d;
    std::memcpy(&d, p, 8);
    return from_float(d);
  }
  switch (l.bits) {
    case 8:
      return static_cast<std::int16_t>((p[0] - 128) * 256);
    case 16:
      return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8));
    case 24: {
      const auto v = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0] << 8 | p[1] << 16 | p[2] << 24)) >> 8;
      return clamp16((std::int64_t{v} + 128) >> 8);
    }
    default: {
      const auto v =
          static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                    static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
      return clamp16((std::int64_t{v} + 32768) >> 16);
    }
  }
}

// One build of the resampler or the other, chosen by the size of its table of phases.
struct Resampler {
  decltype(&speex_resampler_init) init;
  decltype(&speex_resampler_skip_zeros) skip_zeros;
  decltype(&speex_resampler_process_interleaved_int) process;
  decltype(&speex_resampler_destroy) destroy;
};
constexpr Resampler kInterpolatedTable = {speex_resampler_init, speex_resampler_skip_zeros,
                                          speex_resampler_process_interleaved_int, speex_resampler_destroy};
constexpr Resampler kFullTable = {
    mokurin_speex_full_table_resampler_init, mokurin_speex_full_table_resampler_skip_zeros,
    mokurin_speex_full_table_resampler_process_interleaved_int, mokurin_speex_full_table_resampler_destroy};

const Resampler& resampler_for(DWORD rate) {
  const unsigned long long phases = kMixRate / std::gcd(rate, kMixRate);
  const unsigned long long taps = kFilterTaps * std::max<unsigned long long>(1, (rate + kMixRate - 1) / kMixRate) + 8;
  return phases * taps <= kMaxFullTable ? kFullTable : kInterpolatedTable;
}

}  // namespace

bool playable_layout(const WAVEFORMATEX& f, SampleLayout* out, std::string* why) {
  SampleLayout l;
  l.channels = f.nChannels;
  l.bits = f.wBitsPerSample;
  l.rate = f.nSamplesPerSec;
  WORD tag = f.wFormatTag;
  if (tag == WAVE_FORMAT_EXTENSIBLE) {
    if (f.cbSize < sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX)) {
      *why = "extensible format record of " + std::to_string(f.cbSize) + " extra bytes";
      return false;
    }
    const auto& x = reinterpret_cast<const WAVEFORMATEXTENSIBLE&>(f);
    const GUID& g = x.SubFormat;
    if (g.Data1 > 0xFFFF || g.Data2 != kGuidData2 || g.Data3 != kGuidData3 ||
        std::memcmp(g.Data4, kGuidData4, sizeof kGuidData4) != 0) {
      *why = "extensible sub-format that is no sample type";
      return false;
    }
    if (x.wValidBitsPerSample > f.wBitsPerSample) {
      *why =
          std::to_string(x.wValidBitsPerSample) + " valid bits in " + std::to_string(f.wBitsPerSample) + "-bit samples";
      return false;
    }
    tag = static_cast<WORD>(g.Data1);
  }
  if (tag == WAVE_FORMAT_PCM) {
    l.type = SampleType::integer;
    if (l.bits != 8 && l.bits != 16 && l.bits != 24 && l.bits != 32) {
      *why = std::to_string(l.bits) + "-bit samples";
      return false;
    }
  } else if (tag == WAVE_FORMAT_IEEE_FLOAT) {
    l.type = SampleType::ieee_float;
    if (l.bits != 32 && l.bits != 64) {
      *why = std::to_string(l.bits) + "-bit float samples";
      return false;
    }
  } else {
    *why = "format tag " + std::to_string(tag) + " is not PCM";
    return false;
  }
  if (l.channels != 1 && l.channels != 2) {
    *why = std::to_string(l.channels) + " channels";
    return false;
  }
  if (l.rate < kMinRate || l.rate > kMaxRate) {
    *why = "sample rate " + std::to_string(l.rate) + " Hz";
    return false;
  }
  *out = l;
  return true;
}

std::size_t converted_frames(const SampleLayout& l, std::size_t size) {
  const std::size_t in_frames = size / l.frame_bytes();
  if (l.rate == kMixRate) return in_frames;
  return static_cast<std::size_t>((static_cast<unsigned long long>(in_frames) * kMixRate + l.rate / 2) / l.rate);
}

std::size_t sound_memory_cost(const SampleLayout& l, std::size_t size) {
  return size + converted_frames(l, size) * kMixChannels * sizeof(std::int16_t);
}

namespace {
void convert(const SampleLayout& l, const BYTE* bytes, std::size_t size, Pcm* out) {
  const std::size_t in_frames = size / l.frame_bytes();
  const std::size_t out_frames = converted_frames(l, size);
  out->assign(out_frames * kMixChannels, 0);
  const WORD channels = l.channels;
  const std::size_t sample_bytes = l.bits / 8u;
  auto put = [&](std::size_t frame, const std::int16_t* src, std::size_t n) {
    std::int16_t* dst = out->data() + frame * kMixChannels;
    for (std::size_t i = 0; i < n; ++i) {
      dst[i * 2] = src[i * channels];
      dst[i * 2 + 1] = src[i * channels + channels - 1];  // a mono sample on both sides
    }
  };
  std::vector<std::int16_t> in(kChunkFrames * channels);
  auto decode = [&](std::size_t first, std::size_t n) {
    const BYTE* p = bytes + first * l.frame_bytes();
    for (std::size_t i = 0; i < n * channels; ++i, p += sample_bytes) in[i] = sample(p, l);
  };

  if (l.rate == kMixRate) {
    for (std::size_t at = 0; at < in_frames; at += kChunkFrames) {
      const std::size_t n = std::min(kChunkFrames, in_frames - at);
      decode(at, n);
      put(at, in.data(), n);
    }
    return;
  }

  const Resampler& r = resampler_for(l.rate);
  int err = 0;
  std::unique_ptr<SpeexResamplerState, decltype(r.destroy)> rs(
      r.init(channels, l.rate, kMixRate, kResampleQuality, &err), r.destroy);
  if (!rs) return;  // cannot happen for a layout that passed the checks; the sound stays silent
  // Start at the first input sample, not after the filter's delay; past the input, feed silence
  // until the filter's tail is out.
  r.skip_zeros(rs.get());
  std::vector<std::int16_t> res(kChunkFrames * channels);
  std::size_t read = 0, made = 0, have = 0, used = 0;
  while (made < out_frames) {
    if (used == have) {
      have = std::min(kChunkFrames, in_frames - read);
      if (have > 0) {
        decode(read, have);
        read += have;
      } else {
        have = kChunkFrames;
        std::fill(in.begin(), in.end(), 0);
      }
      used = 0;
    }
    spx_uint32_t in_len = static_cast<spx_uint32_t>(have - used);
    spx_uint32_t out_len = static_cast<spx_uint32_t>(std::min(kChunkFrames, out_frames - made));
    r.process(rs.get(), in.data() + used * channels, &in_len, res.data(), &out_len);
    if (in_len == 0 && out_len == 0) break;  // no progress: the rest stays silent
    put(made, res.data(), out_len);
    made += out_len;
    used += in_len;
  }
}

}  // namespace

bool convert_to_mix_format(const SampleLayout& l, const BYTE* bytes, std::size_t size, Pcm* out) {
  try {
    convert(l, bytes, size, out);
    return true;
  } catch (const std::bad_alloc&) {
    Pcm().swap(*out);
    return false;
  }
}

}  // namespace audio
