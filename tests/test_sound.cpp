// The sound layer (buffers, duplicates, conversion, mixer, audio device) and the game's sound
// (loading, voice pools, cues, music, release), in process with headless mixing, and through the
// replay runner.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "audio/dsound_hooks.h"
#include "audio/mixer.h"
#include "audio/sound.h"
#include "audio/sound_objects.h"
#include "audio/wave_read.h"
#include "platform/backend.h"
#include "platform/unknown.h"
#include "tests/testkit/fixtures.h"
#include "tests/testkit/replay_run.h"

using testkit::le16;

namespace {

// At 44 100 Hz and 60 video frames a second, 44100 / 60 = 735.
constexpr std::size_t kVideoFrame = 735;  // mixer frames per video frame

// Block align and byte rate are derived from the other fields. For example, 2 channels of 16 bits
// give 4 bytes a frame and 176 400 bytes a second at 44 100 Hz. cbSize stays 0.
WAVEFORMATEX format(WORD channels, DWORD rate, WORD bits, WORD tag = WAVE_FORMAT_PCM) {
  WAVEFORMATEX f{};
  f.wFormatTag = tag;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
  f.nAvgBytesPerSec = rate * f.nBlockAlign;
  f.wBitsPerSample = bits;
  return f;
}

// Each value is narrowed to 16 bits and written little-endian; values outside the 16-bit range
// wrap.
std::string pcm16(const std::vector<int>& samples) {
  std::string s;
  for (int v : samples) s += le16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
  return s;
}

// Stereo frames whose every value is distinct: left rises, right falls.
std::vector<int> ramp_stereo(int frames) {
  // Frame i holds 13*i - 6500 on the left and 6500 - 13*i on the right. At 2000 frames the left
  // channel stays within 16 bits (at most 19487).
  std::vector<int> v;
  for (int i = 0; i < frames; ++i) {
    v.push_back(i * 13 - 6500);
    v.push_back(6500 - i * 13);
  }
  return v;
}

// Interleaved stereo, two values per frame; each call continues the mixer from where the previous
// call stopped.
std::vector<std::int16_t> mix(std::size_t frames) {
  std::vector<std::int16_t> out(frames * 2);
  audio::mix(out.data(), frames);
  return out;
}

bool silent(const std::vector<std::int16_t>& v) {
  for (std::int16_t s : v)
    if (s != 0) return false;
  return true;
}

bool playing(IDirectSoundBuffer* b) {
  DWORD status = 0;
  b->GetStatus(&status);
  return (status & DSBSTATUS_PLAYING) != 0;
}

// Nulls the pointer so a later pass over made_ does not release it again.
void release(IDirectSoundBuffer*& b) {
  if (b) b->Release();
  b = nullptr;
}

// Changes the working folder for its lifetime and returns to the old one on destruction. If getcwd
// fails, old_ is empty and the chdir back fails its expectation.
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

// --- the sound layer ----------------------------------------------------------------------

class SoundLayer : public ::testing::Test {
 protected:
  // The live-object count is taken before the device exists, so TearDown can check that everything
  // the test made was released.
  void SetUp() override {
    backend::select(backend::Kind::headless);
    audio::faults() = {};
    live_before_ = objects::live_count();
    ASSERT_EQ(DirectSoundCreate8(nullptr, &ds_, nullptr), DS_OK);
  }
  // Releases every buffer in made_, then the device; a live count above the starting value means
  // an object was left alive.
  void TearDown() override {
    for (IDirectSoundBuffer*& b : made_) release(b);
    if (ds_) ds_->Release();
    audio::faults() = {};
    EXPECT_EQ(objects::live_count(), live_before_);
  }
  // A secondary buffer holding bytes, filled through Lock and Unlock.
  IDirectSoundBuffer* make(const WAVEFORMATEX& f, const std::string& bytes) {
    WAVEFORMATEX copy = f;
    DSBUFFERDESC d{};
    d.dwSize = sizeof d;
    d.dwFlags = 0x180E0;
    d.dwBufferBytes = static_cast<DWORD>(bytes.size());
    d.lpwfxFormat = &copy;
    IDirectSoundBuffer* b = nullptr;
    EXPECT_EQ(ds_->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
    if (!b) return nullptr;
    made_.push_back(b);
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    EXPECT_EQ(b->Lock(0, d.dwBufferBytes, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, bytes.size());
    std::memcpy(p1, bytes.data(), n1);
    EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    return b;
  }
  IDirectSound8* ds_ = nullptr;
  std::vector<IDirectSoundBuffer*> made_;
  int live_before_ = 0;
};

TEST_F(SoundLayer, DuplicatesShareOneCopyOfTheSamplesAndPlayOnTheirOwn) {
  IDirectSoundBuffer* a = make(format(2, 44100, 16), pcm16(ramp_stereo(2000)));
  IDirectSoundBuffer* dup = nullptr;
  ASSERT_EQ(ds_->DuplicateSoundBuffer(a, &dup), DS_OK);
  made_.push_back(dup);
  // Both buffers report the same sample memory, so the duplicate holds no copy of its own.
  EXPECT_EQ(dup->sample_memory(), a->sample_memory());
  EXPECT_EQ(dup->playable_frames(), 2000u);
  void* p1 = nullptr;
  void* p2 = nullptr;
  DWORD n1 = 0, n2 = 0;
  ASSERT_EQ(dup->Lock(0, dup->buffer_bytes(), &p1, &n1, &p2, &n2, 0), DS_OK);
  EXPECT_EQ(p1, a->sample_memory());  // the duplicate's memory is the original's
  ASSERT_EQ(dup->Unlock(p1, n1, p2, n2), DS_OK);

  IDirectSoundBuffer8* dup8 = nullptr;
  ASSERT_EQ(dup->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&dup8)), DS_OK);
  EXPECT_EQ(static_cast<IDirectSoundBuffer*>(dup8), dup);
  dup8->Release();

  a->Play(0, 0, 0);
  EXPECT_TRUE(playing(a));
  EXPECT_FALSE(playing(dup));
  // After 1000 mixed frames the original is half way through; the duplicate then starts at its own
  // frame 0.
  mix(1000);
  dup->Play(0, 0, 0);  // starts at its own beginning while the original is half way
  const auto out = mix(1);
  const std::vector<int> r = ramp_stereo(2000);
  // The next frame sums the original's frame 1000 (left value r[2000]) and the duplicate's frame 0
  // (r[0]), saturated to 16 bits.
  EXPECT_EQ(out[0], std::clamp(r[2000] + r[0], -32768, 32767));
  EXPECT_EQ(out[1], std::clamp(r[2001] + r[1], -32768, 32767));
}

TEST_F(SoundLayer, PlayOnAPlayingBufferChangesNothingAndAFinishedOneStartsAgain) {
  const std::vector<int> r = ramp_stereo(1000);
  IDirectSoundBuffer* b = make(format(2, 44100, 16), pcm16(r));
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  auto first = mix(300);
  b->Play(0, 0, DSBPLAY_LOOPING);  // neither restarts nor turns on looping
  auto second = mix(300);
  // The left channel of both 300-frame mixes must continue the source without a break, showing the
  // second Play neither restarted nor altered it.
  for (int i = 0; i < 600; ++i)
    ASSERT_EQ(i < 300 ? first[static_cast<size_t>(i * 2)] : second[static_cast<size_t>((i - 300) * 2)],
              r[static_cast<size_t>(i * 2)])
        << i;
  // 300 + 300 + 399 = 999 of the 1000 frames have been played.
  mix(399);
  EXPECT_TRUE(playing(b));  // one frame left
  auto tail = mix(2);
  EXPECT_FALSE(playing(b));
  // The last source frame comes first, then silence, since the buffer does not loop.
  EXPECT_EQ(tail[0], r[999 * 2]);
  EXPECT_EQ(tail[2], 0);
  b->Play(0, 0, 0);
  EXPECT_EQ(mix(1)[0], r[0]);
}

TEST_F(SoundLayer, LoopingBufferRepeatsWithoutAGap) {
  const std::vector<int> r = ramp_stereo(100);
  IDirectSoundBuffer* b = make(format(2, 44100, 16), pcm16(r));
  b->Play(0, 0, DSBPLAY_LOOPING);
  DWORD status = 0;
  b->GetStatus(&status);
  EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  const auto out = mix(kVideoFrame * 5);
  // r has 200 values (100 stereo frames), so output value i must equal r[i % 200] across every
  // loop seam.
  for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], r[i % r.size()]) << i;
  EXPECT_TRUE(playing(b));
}

TEST_F(SoundLayer, VoicesAreAddedWithSaturation) {
  IDirectSoundBuffer* loud = make(format(1, 44100, 16), pcm16({30000, -30000, 1000}));
  IDirectSoundBuffer* dup = nullptr;
  ASSERT_EQ(ds_->DuplicateSoundBuffer(loud, &dup), DS_OK);
  made_.push_back(dup);
  loud->Play(0, 0, 0);
  dup->Play(0, 0, 0);
  // The mono source appears on both channels. 30000 + 30000 saturates to 32767, -30000 + -30000 to
  // -32768, 1000 + 1000 gives 2000, and frame 4 is silent after the 3-frame sound ends.
  const auto out = mix(4);
  EXPECT_EQ(out, (std::vector<std::int16_t>{32767, 32767, -32768, -32768, 2000, 2000, 0, 0}));
}

struct Tone {
  WORD channels;
  DWORD rate;
  WORD bits;
};

// A 441 Hz sine for a tenth of a second at half of full scale; the right channel is inverted.
std::string sine(const Tone& t) {
  std::string s;
  const int frames = static_cast<int>(t.rate / 10);
  for (int i = 0; i < frames; ++i) {
    const double v = 0.5 * std::sin(2 * M_PI * 441.0 * i / t.rate + 0.3);
    for (int ch = 0; ch < t.channels; ++ch) {
      const double x = ch == 0 ? v : -v;
      if (t.bits == 8)
        s += static_cast<char>(static_cast<std::uint8_t>(std::lround(128 + x * 128)));
      else
        s += le16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(x * 32768))));
    }
  }
  return s;
}

TEST_F(SoundLayer, EveryPcmFormatPlaysAtTheRightPitchLengthAndLevel) {
  const Tone tones[] = {{1, 22050, 8}, {2, 44100, 16}, {1, 44100, 8}, {1, 11025, 16}, {2, 48000, 8}, {2, 22050, 16}};
  for (const Tone& t : tones) {
    SCOPED_TRACE(testing::Message() << t.bits << "-bit " << t.channels << " ch " << t.rate << " Hz");
    IDirectSoundBuffer* b = make(format(t.channels, t.rate, t.bits), sine(t));
    ASSERT_NE(b, nullptr);
    // A tenth of a second at 44 100 Hz, rounded to whole source frames.
    const std::size_t frames = (t.rate / 10 * 44100 + t.rate / 2) / t.rate;
    EXPECT_EQ(b->playable_frames(), frames);
    b->Play(0, 0, 0);
    const auto out = mix(frames);
    EXPECT_FALSE(playing(b));
    int crossings = 0, peak = 0;
    for (std::size_t i = 0; i < frames; ++i) {
      const int l = out[i * 2], r = out[i * 2 + 1];
      // Counts sign changes of the left channel: 44.1 periods give about 88 crossings.
      if (i > 0 && (l > 0) != (out[(i - 1) * 2] > 0)) ++crossings;
      peak = std::max(peak, std::abs(l));
      // Mono must be copied exactly to both channels. Stereo right must mirror left within 300,
      // which leaves room for 8-bit quantisation and resampling.
      if (t.channels == 1)
        ASSERT_EQ(r, l);
      else
        ASSERT_NEAR(r, -l, 300);
    }
    EXPECT_NEAR(crossings, 88, 1);  // 44.1 periods
    EXPECT_NEAR(peak, 16384, 16384 * 0.03);
  }
}

TEST_F(SoundLayer, SixteenBitStereoAt44100IsPlayedUnchanged) {
  const Tone t{2, 44100, 16};
  const std::string bytes = sine(t);
  IDirectSoundBuffer* b = make(format(2, 44100, 16), bytes);
  b->Play(0, 0, 0);
  const auto out = mix(4410);
  // At the mixer's own format nothing is converted, so the 16-bit output compares byte for byte
  // with the little-endian source bytes.
  EXPECT_EQ(std::memcmp(out.data(), bytes.data(), bytes.size()), 0);
}

// A format record tagged extensible, followed by its 22 extra bytes.
struct Extensible {
  WAVEFORMATEXTENSIBLE x{};
  Extensible(WORD channels, DWORD rate, WORD bits, DWORD sub_format, WORD valid_bits) {
    x.Format = format(channels, rate, bits, WAVE_FORMAT_EXTENSIBLE);
    // The 22 bytes are the extended record's extra fields, which follow the base format.
    x.Format.cbSize = 22;
    x.wValidBitsPerSample = valid_bits;
    x.dwChannelMask = channels == 2 ? 3 : 4;
    // The sub-format's first field carries the sample tag. A test below changes Data3 to produce a
    // sub-format the mixer refuses.
    x.SubFormat = {sub_format, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
  }
};

// The value's in-memory bytes, as a float sample in a buffer holds them.
std::string f32(float v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string f64(double v) { return std::string(reinterpret_cast<const char*>(&v), 8); }

TEST_F(SoundLayer, EverySampleTypeBecomesTheNearestSixteenBitValue) {
  const double nan = std::nan("");
  const Extensible ext24(1, 44100, 24, WAVE_FORMAT_PCM, 20);
  const Extensible ext_float(1, 44100, 32, WAVE_FORMAT_IEEE_FLOAT, 32);
  const Extensible ext16(1, 44100, 16, WAVE_FORMAT_PCM, 16);
  struct Case {
    const char* what;
    const WAVEFORMATEX* format;
    std::string bytes;
    std::vector<std::int16_t> heard;
  };
  const WAVEFORMATEX u8 = format(1, 44100, 8), s16 = format(1, 44100, 16), s24 = format(1, 44100, 24),
                     s32 = format(1, 44100, 32), fl32 = format(1, 44100, 32, WAVE_FORMAT_IEEE_FLOAT),
                     fl64 = format(1, 44100, 64, WAVE_FORMAT_IEEE_FLOAT);
  // Expected values show the rounding and clamping rules. 8-bit values come out as multiples of
  // 256, so the top is 32512. Float 2.0 and -1e30 clamp to the ends of the range, NaN becomes 0,
  // and 0.5 becomes 16384.
  const Case cases[] = {
      {"8-bit", &u8, std::string("\x00\x80\xFF\x81", 4), {-32768, 0, 32512, 256}},
      {"16-bit", &s16, pcm16({-32768, 32767, -1, 5}), {-32768, 32767, -1, 5}},
      // 24-bit: full scale both ways, and half a step rounds away from zero
      {"24-bit",
       &s24,
       std::string("\xFF\xFF\x7F\x00\x00\x80\x80\x00\x00\x7F\x00\x00\x80\xFF\xFF", 15),
       {32767, -32768, 1, 0, 0}},
      {"32-bit",
       &s32,
       std::string("\xFF\xFF\xFF\x7F\x00\x00\x00\x80\x00\x80\x00\x00\x00\x00\x34\x12", 16),
       {32767, -32768, 1, 0x1234}},
      {"32-bit float",
       &fl32,
       f32(1.0f) + f32(-1.0f) + f32(0.5f) + f32(2.0f) + f32(static_cast<float>(nan)) + f32(-1e30f),
       {32767, -32768, 16384, 32767, 0, -32768}},
      {"64-bit float", &fl64, f64(0.25) + f64(-0.5) + f64(nan), {8192, -16384, 0}},
      {"extensible 20 of 24 bits", &ext24.x.Format, std::string("\x00\x10\x00\x00\xF0\xFF", 6), {16, -16}},
      {"extensible float", &ext_float.x.Format, f32(-0.25f), {-8192}},
      {"extensible 16-bit", &ext16.x.Format, pcm16({1234, -4321}), {1234, -4321}},
  };
  // Buffers here are made with no flags and filled through one lock region. All cases are mono at
  // 44 100 Hz, so playable frames equal the number of samples and each sample appears on both
  // channels.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DSBUFFERDESC d{};
    d.dwSize = sizeof d;
    d.dwBufferBytes = static_cast<DWORD>(c.bytes.size());
    d.lpwfxFormat = const_cast<WAVEFORMATEX*>(c.format);
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(ds_->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
    made_.push_back(b);
    void* p1 = nullptr;
    DWORD n1 = 0;
    ASSERT_EQ(b->Lock(0, d.dwBufferBytes, &p1, &n1, nullptr, nullptr, 0), DS_OK);
    std::memcpy(p1, c.bytes.data(), n1);
    ASSERT_EQ(b->Unlock(p1, n1, nullptr, 0), DS_OK);
    ASSERT_EQ(b->playable_frames(), c.heard.size());
    b->Play(0, 0, 0);
    const auto out = mix(c.heard.size());
    for (std::size_t i = 0; i < c.heard.size(); ++i) {
      EXPECT_EQ(out[i * 2], c.heard[i]) << "sample " << i;
      EXPECT_EQ(out[i * 2 + 1], c.heard[i]) << "sample " << i;
    }
  }
}

TEST_F(SoundLayer, FormatsTheMixerCannotPlayAreRefusedWhenTheBufferIsMade) {
  Extensible short_record(2, 44100, 16, WAVE_FORMAT_PCM, 16);
  // 10 extra bytes are fewer than the 22 an extensible record needs.
  short_record.x.Format.cbSize = 10;
  Extensible foreign(2, 44100, 16, WAVE_FORMAT_PCM, 16);
  foreign.x.SubFormat.Data3 = 0x1234;
  Extensible adpcm(2, 44100, 16, 2, 16);
  // 24 valid bits cannot fit in a 16-bit container.
  Extensible too_many_valid(2, 44100, 16, WAVE_FORMAT_PCM, 24);
  // Refused plain formats: 12 bits, 0 channels, 4 channels, tag 2, 16-bit float, and the rates 0,
  // 99 and 768001 Hz.
  const WAVEFORMATEX plain[] = {format(1, 22050, 12),
                                format(0, 22050, 16),
                                format(4, 22050, 16),
                                format(2, 22050, 4, 2),
                                format(1, 22050, 16, WAVE_FORMAT_IEEE_FLOAT),
                                format(1, 0, 16),
                                format(1, 99, 16),
                                format(1, 768001, 16)};
  std::vector<const WAVEFORMATEX*> bad = {&short_record.x.Format, &foreign.x.Format, &adpcm.x.Format,
                                          &too_many_valid.x.Format};
  for (const WAVEFORMATEX& f : plain) bad.push_back(&f);
  for (const WAVEFORMATEX* f : bad) {
    SCOPED_TRACE(testing::Message() << "tag " << +f->wFormatTag << ", " << +f->nChannels << " ch, "
                                    << +f->wBitsPerSample << " bits, " << +f->nSamplesPerSec << " Hz");
    DSBUFFERDESC d{};
    d.dwSize = sizeof d;
    d.dwBufferBytes = 64;
    d.lpwfxFormat = const_cast<WAVEFORMATEX*>(f);
    // Set to a non-null marker so the test can show that a refused creation writes nullptr.
    IDirectSoundBuffer* b = reinterpret_cast<IDirectSoundBuffer*>(1);
    EXPECT_EQ(ds_->CreateSoundBuffer(&d, &b, nullptr), DSERR_BADFORMAT);
    EXPECT_EQ(b, nullptr);
    // A refused buffer must leave no sound memory counted.
    EXPECT_EQ(ds_->sound_memory_in_use(), 0u);
  }
}

// FNV-1a over what a buffer plays.
std::uint64_t hash_of(const std::vector<std::int16_t>& v) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::int16_t s : v) {
    // Each 16-bit sample is folded in as one unit rather than byte by byte, so these sums are only
    // comparable with this function.
    h ^= static_cast<std::uint16_t>(s);
    h *= 1099511628211ull;
  }
  return h;
}

TEST_F(SoundLayer, ResampledSoundHasTheSameBytesOnEveryRunAndMachine) {
  // Fixed-point resampling: these sums hold for every compiler, processor and the browser build.
  // 44 101 Hz goes through the interpolated table of filter phases, the others through the full one.
  std::string noise;
  // A linear congruential generator gives the same noise on every run; the top 16 bits of each
  // step make one sample, for 5000 stereo frames.
  std::uint32_t seed = 12345;
  for (int i = 0; i < 2 * 5000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    noise += le16(static_cast<std::uint16_t>(seed >> 16));
  }
  const struct {
    DWORD rate;
    std::uint64_t hash;
  } cases[] = {{11025, 0x16952df5f45ac088ull},
               {22050, 0xfebe9d39f288625aull},
               {48000, 0x0ff1b6b2f281dd5full},
               {96000, 0x328eb66919fed6c7ull},
               {44101, 0x966fee54e3de26f3ull}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    IDirectSoundBuffer* b = make(format(2, c.rate, 16), noise);
    // The whole converted length is mixed, so the hash covers every resampled frame.
    const std::size_t frames = b->playable_frames();
    b->Play(0, 0, 0);
    const auto out = mix(frames);
    EXPECT_EQ(hash_of(out), c.hash) << std::hex << hash_of(out);
  }
}

TEST_F(SoundLayer, SoundMemoryStaysWithinTheBudget) {
  // Records every created buffer in made_ for TearDown; duplicates made in the test body are
  // released by hand.
  auto create = [&](const WAVEFORMATEX& f, DWORD bytes, IDirectSoundBuffer** out) {
    WAVEFORMATEX copy = f;
    DSBUFFERDESC d{};
    d.dwSize = sizeof d;
    d.dwBufferBytes = bytes;
    d.lpwfxFormat = &copy;
    const HRESULT hr = ds_->CreateSoundBuffer(&d, out, nullptr);
    if (*out) made_.push_back(*out);
    return hr;
  };
  // 8-bit mono at 100 Hz: each byte becomes 441 stereo frames, 1765 bytes in all.
  const WAVEFORMATEX slow = format(1, 100, 8);
  IDirectSoundBuffer* too_big = nullptr;
  // 80 000 bytes * 1765 = 141 200 000 bytes, more than the budget allows.
  EXPECT_EQ(create(slow, 80000, &too_big), DSERR_OUTOFMEMORY);  // 141 MB
  EXPECT_EQ(too_big, nullptr);
  EXPECT_EQ(ds_->sound_memory_in_use(), 0u);

  IDirectSoundBuffer* most = nullptr;
  // 76 044 * 1765 = 134 217 660 bytes, against 134 217 728 for 128 MiB.
  ASSERT_EQ(create(slow, 76044, &most), DS_OK);  // 68 bytes short of 128 MiB
  EXPECT_EQ(ds_->sound_memory_in_use(), 76044u + 76044u * 441 * 4);
  IDirectSoundBuffer* dup = nullptr;
  ASSERT_EQ(ds_->DuplicateSoundBuffer(most, &dup), DS_OK);  // shares, costs nothing
  EXPECT_EQ(ds_->sound_memory_in_use(), 76044u + 76044u * 441 * 4);
  IDirectSoundBuffer* more = nullptr;
  // 4 bytes would cost 4 * 1765 = 7060 bytes, but only 68 remain.
  EXPECT_EQ(create(slow, 4, &more), DSERR_OUTOFMEMORY);  // 7060 bytes
  // made_.front() is the large buffer; release() also nulls its slot, so TearDown skips it.
  release(made_.front());
  EXPECT_EQ(ds_->sound_memory_in_use(), 76044u + 76044u * 441 * 4);  // the duplicate holds them
  // Releasing the last holder of the shared samples frees the whole charge.
  dup->Release();
  EXPECT_EQ(ds_->sound_memory_in_use(), 0u);
  EXPECT_EQ(create(slow, 4, &more), DS_OK);
  // The 4 source bytes plus 4 * 441 = 1764 stereo frames of 4 bytes each.
  EXPECT_EQ(ds_->sound_memory_in_use(), 4u + 1764 * 4);
}

TEST_F(SoundLayer, LockHandsBackTwoRegionsWhenItWraps) {
  IDirectSoundBuffer* b = make(format(1, 44100, 16), std::string(10, '\0'));
  void* p1 = nullptr;
  void* p2 = nullptr;
  DWORD n1 = 0, n2 = 0;
  // In a 10-byte buffer, 6 bytes from offset 6 cover bytes 6-9, then wrap to bytes 0-1.
  ASSERT_EQ(b->Lock(6, 6, &p1, &n1, &p2, &n2, 0), DS_OK);
  const BYTE* base = static_cast<const BYTE*>(b->sample_memory());
  EXPECT_EQ(p1, base + 6);
  EXPECT_EQ(n1, 4u);
  EXPECT_EQ(p2, base);
  EXPECT_EQ(n2, 2u);
  EXPECT_EQ(b->Lock(0, 10, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDCALL);  // still locked
  ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
  // 11 bytes exceed the 10-byte buffer.
  EXPECT_EQ(b->Lock(0, 11, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
}

TEST_F(SoundLayer, PrimaryBufferTakesTheMixerFormatOnly) {
  DSBUFFERDESC d{};
  d.dwSize = sizeof d;
  // The description gives no size and no format, unlike a secondary buffer.
  d.dwFlags = 0xC1;
  IDirectSoundBuffer* primary = nullptr;
  ASSERT_EQ(ds_->CreateSoundBuffer(&d, &primary, nullptr), DS_OK);
  made_.push_back(primary);
  WAVEFORMATEX f = format(2, 44100, 16);
  EXPECT_EQ(primary->SetFormat(&f), DS_OK);
  f = format(1, 22050, 8);
  EXPECT_EQ(primary->SetFormat(&f), DSERR_BADFORMAT);
  void* v8 = nullptr;
  // The primary buffer does not offer the version 8 interface, and the out pointer is cleared.
  EXPECT_EQ(primary->QueryInterface(IID_IDirectSoundBuffer8, &v8), DSERR_NOINTERFACE);
  EXPECT_EQ(v8, nullptr);
}

// The real backend through SDL's dummy driver: its thread pulls from the mixer while the game
// thread plays and polls.
TEST(SoundDevice, RealBackendPlaysThroughTheAudioCallback) {
  // The device is made on the real backend with SDL's dummy driver. The environment variable and
  // backend are restored at once, so the device stays real while everything after it runs headless
  // again.
  backend::select(backend::Kind::real);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  IDirectSound8* ds = nullptr;
  const HRESULT hr = DirectSoundCreate8(nullptr, &ds, nullptr);
  unsetenv("SDL_AUDIODRIVER");
  backend::select(backend::Kind::headless);
  ASSERT_EQ(hr, DS_OK);
  ASSERT_NE(ds, nullptr);
  EXPECT_GT(ds->output_frames(), 0);

  WAVEFORMATEX f = format(1, 44100, 16);
  DSBUFFERDESC d{};
  d.dwSize = sizeof d;
  // 4410 mono 16-bit frames are 8820 bytes.
  d.dwBufferBytes = 4410 * 2;  // a tenth of a second
  d.lpwfxFormat = &f;
  IDirectSoundBuffer* b = nullptr;
  ASSERT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
  void* p1 = nullptr;
  DWORD n1 = 0;
  ASSERT_EQ(b->Lock(0, d.dwBufferBytes, &p1, &n1, nullptr, nullptr, 0), DS_OK);
  // Non-zero filler, so the buffer is not silent.
  std::memset(p1, 0x11, n1);
  ASSERT_EQ(b->Unlock(p1, n1, nullptr, 0), DS_OK);

  IDirectSoundBuffer* dup = nullptr;
  ASSERT_EQ(ds->DuplicateSoundBuffer(b, &dup), DS_OK);
  const auto start = std::chrono::steady_clock::now();
  b->Play(0, 0, 0);
  bool finished = false;
  // Polls for up to five seconds until the audio thread has played the original to its end.
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
    // Status reads and plays of another voice race the callback.
    dup->Play(0, 0, 0);
    if (!playing(b)) {
      finished = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(finished);
  // Playing a tenth of a second must take at least half that time, so the buffer was not consumed
  // at once.
  EXPECT_GE(took, std::chrono::milliseconds(50));
  dup->Release();
  b->Release();
  ds->Release();
}

TEST(SoundDevice, WithoutAnAudioDeviceThereIsNoSoundDeviceAndAWarning) {
  backend::select(backend::Kind::real);
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  testing::internal::CaptureStderr();
  // A non-null marker, so the test can show that the failure clears the pointer.
  IDirectSound8* ds = reinterpret_cast<IDirectSound8*>(1);
  const HRESULT hr = DirectSoundCreate8(nullptr, &ds, nullptr);
  const std::string err = testing::internal::GetCapturedStderr();
  unsetenv("SDL_AUDIODRIVER");
  backend::select(backend::Kind::headless);
  EXPECT_EQ(hr, DSERR_NODRIVER);
  EXPECT_EQ(ds, nullptr);
  EXPECT_NE(err.find("runs silent"), std::string::npos) << err;
}

// --- the game's sound ---------------------------------------------------------------------

std::vector<std::pair<Cue, int>> g_heard;
// Records every cue and the voice the sound layer reports for it, in order.
void hear(Cue cue, int voice) { g_heard.emplace_back(cue, voice); }

// The seven files SetUp writes; BGM gets the music, and every other name gets the same effect.
const char* const kSoundFiles[] = {"BGM", "SE01", "SE02", "SE04", "SE05", "SE06", "SE07"};

// Effects: 4410 samples at 22 050 Hz, exactly 12 video frames once converted.
std::string effect_wav() {
  std::vector<int> s;
  // A sawtooth with a 40-sample period between -2000 and 1900, so the effect is never silent.
  for (int i = 0; i < 4410; ++i) s.push_back((i % 40) * 100 - 2000);
  return testkit::wav_bytes({1, 1, 22050, 16}, pcm16(s));
}
// Music: 1000 stereo frames at 44 100 Hz, not a whole number of video frames.
const std::vector<int> kMusic = ramp_stereo(1000);

class GameSound : public ::testing::Test {
 protected:
  void SetUp() override {
    backend::select(backend::Kind::headless);
    audio::faults() = {};
    g_heard.clear();
    sound::set_cue_listener(hear);
    dir_ = testkit::temp_dir();
    for (const char* name : kSoundFiles)
      testkit::write_file(dir_ + "/data/" + name + ".WAV", std::string(name) == "BGM"
                                                               ? testkit::wav_bytes({1, 2, 44100, 16}, pcm16(kMusic))
                                                               : effect_wav());
    // The working folder changes only after the files are written; the game opens its sounds by
    // relative paths under data.
    cwd_ = std::make_unique<Cwd>(dir_);
  }
  void TearDown() override {
    // Sound is released before the working folder is restored. The live count must then be exactly
    // zero, because every test here makes all of its objects through the game.
    SoundRelease();
    cwd_.reset();
    sound::set_cue_listener(nullptr);
    audio::faults() = {};
    EXPECT_EQ(objects::live_count(), 0);
  }
  void Start() {
    SoundSetUp(nullptr);
    SoundLoad();
  }
  // Expects exactly one cue report. It returns the reported voice, or -2 if nothing was heard,
  // which keeps that case apart from a dropped cue's -1.
  int Fire(Cue cue) {
    g_heard.clear();
    PlayCue(cue);
    EXPECT_EQ(g_heard.size(), 1u);
    return g_heard.empty() ? -2 : g_heard[0].second;
  }
  std::string dir_;
  std::unique_ptr<Cwd> cwd_;
};

TEST_F(GameSound, PooledCueDropsTheFourthAndReusesAVoiceOnceItHasFinished) {
  Start();
  std::vector<std::pair<int, int>> voices;  // (frame, voice)
  for (int frame = 1; frame <= 14; ++frame) {
    if (frame <= 4 || frame >= 12) voices.emplace_back(frame, Fire(Cue::correct));
    sound::mix_headless_frame(nullptr);
  }
  // Voice 0 sounds in frames 1-12 and is idle again from frame 13; voice 1 from frame 14.
  const std::vector<std::pair<int, int>> expected = {{1, 0}, {2, 1}, {3, 2}, {4, -1}, {12, -1}, {13, 0}, {14, 1}};
  EXPECT_EQ(voices, expected);
  // g_heard holds only the last Fire's report, from frame 14.
  EXPECT_EQ(g_heard[0].first, Cue::correct);
}

TEST_F(GameSound, PoolsHoldOneCopyOfTheirSamples) {
  Start();
  for (IDirectSoundBuffer8** pool : {lpSSE_001, lpSSE_004, lpSSE_005}) {
    ASSERT_NE(pool[0], nullptr);
    for (int slot = 1; slot < 3; ++slot) {
      ASSERT_NE(pool[slot], nullptr);
      EXPECT_NE(pool[slot], pool[0]);
      // The three voices are separate buffers over one copy of the samples.
      EXPECT_EQ(pool[slot]->sample_memory(), pool[0]->sample_memory());
    }
  }
  EXPECT_NE(lpSSE_001[0]->sample_memory(), lpSSE_004[0]->sample_memory());
}

TEST_F(GameSound, SingleCueIsNotRestartedWhileItSounds) {
  Start();
  std::vector<std::int16_t> first, again;
  for (int frame = 1; frame <= 24; ++frame) {
    if (frame == 1 || frame == 6 || frame == 13) {
      // The single cue always reports voice 0, even when the buffer is already sounding.
      EXPECT_EQ(Fire(Cue::confirm), 0);
    }
    sound::mix_headless_frame(frame == 1 ? &first : frame == 13 ? &again : nullptr);
    // The press in frame 6 changes nothing: the cue ends after frame 12, as started in frame 1.
    EXPECT_EQ(playing(lpSSE_002), frame != 12 && frame != 24) << frame;
  }
  EXPECT_FALSE(silent(first));
  EXPECT_EQ(again, first);  // a finished buffer starts again from its beginning
}

TEST_F(GameSound, MusicLoopsSeamlesslyFromTheFirstFrame) {
  Start();
  std::vector<std::int16_t> out;
  for (int frame = 1; frame <= 10; ++frame) {
    MusicKeepAlive();
    sound::mix_headless_frame(&out);
  }
  // Ten video frames of 735 stereo frames each.
  ASSERT_EQ(out.size(), 10 * kVideoFrame * 2);
  // The music plays from the first mixed value and repeats every 1000 frames with no gap at the
  // seams.
  for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], kMusic[i % kMusic.size()]) << i;
  DWORD status = 0;
  lpSBGM_001->GetStatus(&status);
  EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
}

TEST_F(GameSound, ReleaseGoesInTheGameOrderAndLeavesNothingAlive) {
  Start();
  PlayCue(Cue::confirm);
  MusicKeepAlive();
  // The log is cleared before recording, so only SoundRelease's releases are compared, and cleared
  // again at the end so later tests start empty.
  objects::clear_release_log();
  objects::record_releases(true);
  SoundRelease();
  objects::record_releases(false);
  std::vector<std::string> expected = {"sound buffer data\\BGM.WAV"};
  // After the music, pooled buffers go slot by slot: first every pool's main buffer, then each
  // pool's voice 1, then each pool's voice 2.
  for (const char* slot : {"", " voice 1", " voice 2"})
    for (const char* file : {"SE01", "SE04", "SE05"})
      expected.push_back(std::string("sound buffer data\\") + file + ".WAV" + slot);
  for (const char* file : {"SE02", "SE06", "SE07"})
    expected.push_back(std::string("sound buffer data\\") + file + ".WAV");
  expected.push_back("primary sound buffer");
  expected.push_back("sound device");
  EXPECT_EQ(objects::release_log(), expected);
  EXPECT_EQ(objects::live_count(), 0);
  EXPECT_TRUE(silent(mix(kVideoFrame)));
  objects::clear_release_log();
}

TEST_F(GameSound, MissingFilesLeaveTheirCuesSilentWithOneWarningEach) {
  for (const char* name : kSoundFiles) std::filesystem::remove(dir_ + "/data/" + name + ".WAV");
  testing::internal::CaptureStderr();
  Start();
  const std::string err = testing::internal::GetCapturedStderr();
  for (const char* name : kSoundFiles) {
    const std::string file = std::string("data\\") + name + ".WAV is missing";
    const auto at = err.find(file);
    EXPECT_NE(at, std::string::npos) << err;
    // A second search from just after the first hit must fail, so each file is reported exactly
    // once.
    EXPECT_EQ(err.find(file, at + 1), std::string::npos) << err;
  }
  // Every cue, pooled or single, reports -1 when its file is missing.
  for (Cue cue : {Cue::menu, Cue::confirm, Cue::correct, Cue::wrong, Cue::tick, Cue::go}) EXPECT_EQ(Fire(cue), -1);
  MusicKeepAlive();
  EXPECT_TRUE(silent(mix(kVideoFrame)));
}

TEST_F(GameSound, OneMissingEffectSilencesOnlyItsCue) {
  std::filesystem::remove(dir_ + "/data/SE04.WAV");
  testing::internal::CaptureStderr();
  Start();
  testing::internal::GetCapturedStderr();
  // Only the pool for the correct cue depends on SE04; the other pools still grant voice 0.
  EXPECT_EQ(Fire(Cue::correct), -1);
  EXPECT_EQ(Fire(Cue::wrong), 0);
  EXPECT_EQ(Fire(Cue::menu), 0);
}

TEST_F(GameSound, WithoutAnAudioDeviceTheGameRunsSilent) {
  // An unknown driver name makes the device fail to open. The game must still load, play and
  // release with lpDSound null, and then the backend is restored.
  backend::select(backend::Kind::real);
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  testing::internal::CaptureStderr();
  Start();
  const std::string err = testing::internal::GetCapturedStderr();
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_EQ(lpDSound, nullptr);
  EXPECT_NE(err.find("runs silent"), std::string::npos);
  EXPECT_EQ(Fire(Cue::tick), -1);
  EXPECT_EQ(Fire(Cue::correct), -1);
  MusicKeepAlive();
  SoundRelease();
  backend::select(backend::Kind::headless);
}

// The data chunk's bytes as the game's own WAV reader returns them; Open must succeed.
std::string file_data(const std::string& wav) {
  CWaveSoundRead r;
  EXPECT_EQ(r.Open(wav.c_str()), S_OK);
  std::string out(r.dataChunk.cksize, '\0');
  UINT got = 0;
  r.Read(r.dataChunk.cksize, reinterpret_cast<BYTE*>(out.data()), &got);
  return out;
}

TEST_F(GameSound, LoadFillsTheBufferInOneOrTwoRegionsAndAfterALostBuffer) {
  SoundSetUp(nullptr);
  const std::string expected = file_data(dir_ + "/data/SE06.WAV");
  struct Case {
    const char* what;
    DWORD split;
    int lost;
    bool filled;
  } cases[] = {{"one region", 0, 0, true},
               {"two regions", 1001, 0, true},
               {"lost once, restored", 0, 1, true},
               {"lost again after the restore", 0, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // split_lock_at makes Lock return two regions divided at that byte. lost_locks sets how many
    // locks report a lost buffer before succeeding.
    audio::faults().split_lock_at = c.split;
    audio::faults().lost_locks = c.lost;
    testing::internal::CaptureStderr();
    LoadWAVE(&lpSSE_006, "data\\SE06.WAV");
    const std::string err = testing::internal::GetCapturedStderr();
    // One lost lock is restored and filled; a second loss after the restore makes LoadWAVE give up
    // and release the buffer.
    if (!c.filled) {
      // A buffer that could not be filled is let go: its cue is silent, and traced so.
      EXPECT_EQ(lpSSE_006, nullptr);
      EXPECT_NE(err.find("could not be filled"), std::string::npos) << err;
      EXPECT_EQ(Fire(Cue::tick), -1);
      continue;
    }
    ASSERT_NE(lpSSE_006, nullptr);
    ASSERT_EQ(lpSSE_006->buffer_bytes(), expected.size());
    const std::string held(static_cast<const char*>(lpSSE_006->sample_memory()), expected.size());
    EXPECT_EQ(held, expected);  // both regions in order, from consecutive bytes of the data chunk
    // 4410 samples at 22 050 Hz doubled to 44 100 Hz.
    EXPECT_EQ(lpSSE_006->playable_frames(), 8820u);
    lpSSE_006->Release();
    lpSSE_006 = nullptr;
  }
}

TEST_F(GameSound, DataChunkClaimingMoreThanTheFileHoldsIsSizedByTheFile) {
  SoundSetUp(nullptr);
  std::string held;
  // 401 bytes, an odd count, so the last 16-bit sample is incomplete.
  for (int i = 0; i < 401; ++i) held += static_cast<char>(i * 3);
  for (std::uint32_t claim : {1000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(claim);
    // Skips the 12-byte RIFF header and keeps the 24-byte fmt chunk (8-byte header and 16-byte
    // body).
    const std::string fmt = testkit::wav_bytes({1, 1, 22050, 16}, "").substr(12, 24);
    // The RIFF chunk claims as much as its data chunk does.
    const std::string body = "WAVE" + fmt + "data" + testkit::le32(claim);
    // The RIFF size is capped at the 32-bit maximum, because claim + body size overflows 32 bits
    // when claim is 0xFFFFFFFF.
    testkit::write_file(dir_ + "/data/SE07.WAV", "RIFF" +
                                                     testkit::le32(static_cast<std::uint32_t>(std::min<std::uint64_t>(
                                                         0xFFFFFFFFu, std::uint64_t{claim} + body.size()))) +
                                                     body + held);
    testing::internal::CaptureStderr();
    LoadWAVE(&lpSSE_007, "data\\SE07.WAV");
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(lpSSE_007, nullptr);
    // The buffer keeps every byte the file holds, including the odd one, but plays only whole
    // samples.
    EXPECT_EQ(lpSSE_007->buffer_bytes(), held.size());
    EXPECT_EQ(std::string(static_cast<const char*>(lpSSE_007->sample_memory()), held.size()), held);
    EXPECT_EQ(lpSSE_007->playable_frames(), 400u);  // 200 whole samples at twice the rate
    EXPECT_NE(err.find("declares " + std::to_string(claim) + " bytes"), std::string::npos) << err;
    lpSSE_007->Release();
    lpSSE_007 = nullptr;
  }
}

TEST_F(GameSound, FileThatIsNotAWavIsReportedAndSilent) {
  testkit::write_file(dir_ + "/data/SE02.WAV", "this is not a sound");
  testing::internal::CaptureStderr();
  Start();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("data\\SE02.WAV is not a WAV file"), std::string::npos) << err;
  EXPECT_EQ(lpSSE_002, nullptr);
  EXPECT_EQ(Fire(Cue::confirm), -1);
}

TEST_F(GameSound, SoundFileThatCannotBeUsedSaysWhyAndItsCueIsTracedAsUnheard) {
  const std::string file = dir_ + "/data/SE02.WAV";
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* said;
  };
  std::vector<Case> cases = {
      {"missing", [&] { std::filesystem::remove(file); }, "is missing"},
      {"a link to itself", [&] { std::filesystem::create_symlink(file, file); }, "is a symbolic link loop"},
      {"a link to nothing", [&] { std::filesystem::create_symlink(dir_ + "/nowhere.wav", file); },
       "is a symbolic link to nothing"},
      {"a folder", [&] { std::filesystem::create_directory(file); }, "is not a regular file"},
      {"four channels",
       [&] {
         testkit::write_file(file, testkit::wav_bytes({1, 4, 22050, 16}, std::string(64, 'x')));
       },
       "cannot be played (4 channels)"},
      {"less than one frame",
       [&] {
         testkit::write_file(file, testkit::wav_bytes({1, 2, 22050, 24}, "abcd"));
       },
       "holds no whole sample frame"},
  };
  // Permissions do not stop the superuser, so the unreadable case is added only for other users.
  if (geteuid() != 0)  // the superuser reads any file
    cases.push_back({"unreadable",
                     [&] {
                       testkit::write_file(file, effect_wav());
                       std::filesystem::permissions(file, std::filesystem::perms::none);
                     },
                     "cannot be read: Permission denied"});
  SoundSetUp(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the previous case's file, folder or link before the next one is made.
    std::filesystem::remove_all(file);
    c.make();
    testing::internal::CaptureStderr();
    LoadWAVE(&lpSSE_002, "data\\SE02.WAV");
    const std::string err = testing::internal::GetCapturedStderr();
    // Exactly one line, giving the reason and that the cue stays silent.
    EXPECT_EQ(err, std::string("mokurin: sound data\\SE02.WAV ") + c.said + ": it stays silent\n");
    EXPECT_EQ(lpSSE_002, nullptr);
    EXPECT_EQ(Fire(Cue::confirm), -1);
  }
}

TEST_F(GameSound, WavPaddedPastTwoGibibytesPlaysInFull) {
  const std::string file = dir_ + "/data/SE07.WAV";
  // Extends the effect file past 2 GiB; the data chunk still gives the sound's real size, and the
  // trailing bytes must not disturb loading.
  std::filesystem::resize_file(file, (std::uintmax_t{2} << 30) + 4096);  // sparse: no disk is used
  SoundSetUp(nullptr);
  testing::internal::CaptureStderr();
  LoadWAVE(&lpSSE_007, "data\\SE07.WAV");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "");
  ASSERT_NE(lpSSE_007, nullptr);
  // The effect's 4410 samples of 2 bytes each, doubled to 8820 frames at 44 100 Hz.
  EXPECT_EQ(lpSSE_007->buffer_bytes(), 8820u);
  EXPECT_EQ(lpSSE_007->playable_frames(), 8820u);
  EXPECT_EQ(Fire(Cue::go), 0);
}

// --- through the replay runner -----------------------------------------------------------

std::vector<std::int16_t> read_output(const std::string& path) {
  // The replay's audio file holds interleaved 16-bit samples in its data chunk.
  const std::string d = file_data(path);
  std::vector<std::int16_t> s(d.size() / 2);
  std::memcpy(s.data(), d.data(), s.size() * 2);
  return s;
}

TEST(SoundReplay, HeadlessAudioHasTheMusicFromTheFirstFrameAndTheCues) {
  const std::string out = testkit::temp_dir() + "/out.wav";
  testkit::ReplayArgs a;
  a.frames = 60;
  // Right pressed in frame 10 moves the title menu, which fires the menu cue on voice 0 in that
  // frame.
  a.keys = "10 Right down\n12 Right up\n";
  a.extra = {"--audio", out};
  const auto r = testkit::run_replay(a);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err.find("still alive"), std::string::npos) << r.err;
  EXPECT_EQ(r.frame(10)["cues"], nlohmann::json::parse(R"([{"cue":"menu","voice":0}])"));
  const auto samples = read_output(out);
  ASSERT_EQ(samples.size(), 60 * kVideoFrame * 2);
  const std::vector<std::int16_t> frame1(samples.begin(), samples.begin() + kVideoFrame * 2);
  // Frame 1 already holds music.
  EXPECT_FALSE(silent(frame1));
}

TEST(SoundReplay, AllSoundFilesMissingStillRunsAndExitsWithZero) {
  // The pictures are there (the game needs them to run), no sound file is.
  const std::string full = testkit::temp_dir();
  testkit::make_data_dir(full);
  const std::string dir = testkit::temp_dir();
  std::filesystem::create_directories(dir + "/data");
  // Only the four pictures are copied, and no sound file.
  for (const char* picture : {"Mokurin02.png", "Mokurin03.png", "data01.bmp", "Background.png"})
    std::filesystem::copy_file(full + "/data/" + picture, dir + "/data/" + picture);
  const std::string out = testkit::temp_dir() + "/out.wav";
  testkit::ReplayArgs a;
  a.frames = 30;
  a.dir = dir;
  a.keys = "5 Right down\n7 Right up\n";
  a.extra = {"--audio", out};
  const auto r = testkit::run_replay(a);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  ASSERT_EQ(r.frames.size(), 30u);
  // With SE01 missing, the menu cue is still reported but dropped, with voice -1.
  EXPECT_EQ(r.frame(5)["cues"], nlohmann::json::parse(R"([{"cue":"menu","voice":-1}])"));
  EXPECT_NE(r.err.find("data\\BGM.WAV is missing"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("still alive"), std::string::npos) << r.err;
  EXPECT_TRUE(silent(read_output(out)));
}

}  // namespace

// The browser fetches the sounds after the first picture: at start-up they are not there yet, the
// game runs silent without a warning, and once they are loaded the cues and the music play.
TEST_F(GameSound, SoundsThatComeAfterStartUpAreLoadedThenAndPlay) {
  // The data folder is moved away so that nothing can load at start-up.
  std::filesystem::rename(dir_ + "/data", dir_ + "/later");
  // Tells the sound layer the files may arrive later, so their absence at start-up is not
  // reported.
  sound::expect_files_later();
  testing::internal::CaptureStderr();
  Start();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "not there yet is no fault";
  EXPECT_EQ(lpSBGM_001, nullptr);
  EXPECT_EQ(Fire(Cue::correct), -1);
  std::filesystem::rename(dir_ + "/later", dir_ + "/data");
  // Loads every sound once the folder is back, filling each pool slot and every single buffer.
  SoundLoadLate();
  for (IDirectSoundBuffer8** pool : {lpSSE_001, lpSSE_004, lpSSE_005})
    for (int slot = 0; slot < 3; ++slot) EXPECT_NE(pool[slot], nullptr) << slot;
  EXPECT_NE(lpSSE_002, nullptr);
  EXPECT_NE(lpSSE_006, nullptr);
  EXPECT_NE(lpSSE_007, nullptr);
  EXPECT_EQ(Fire(Cue::correct), 0);
  std::vector<std::int16_t> out;
  MusicKeepAlive();
  sound::mix_headless_frame(&out);
  EXPECT_FALSE(silent(out));
  // Missing for good from now on: said once more.
  std::filesystem::remove(dir_ + "/data/BGM.WAV");
  // A fresh set-up and load without the late-files setting reports the missing music again.
  SoundRelease();
  SoundSetUp(nullptr);
  testing::internal::CaptureStderr();
  SoundLoad();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("BGM.WAV is missing"), std::string::npos);
}
