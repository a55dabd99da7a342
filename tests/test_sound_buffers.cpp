// The sound layer in process with headless mixing: buffers and their duplicates, every PCM format
// converted to the mixer's, the mixer's saturation, memory and the primary buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "audio/dsound_hooks.h"
#include "audio/mixer.h"
#include "audio/sound_objects.h"
#include "platform/backend.h"
#include "platform/unknown.h"
#include "tests/testkit/fixtures.h"
#include "tests/testkit/sound_support.h"

using namespace sound_test;

namespace {

class SoundLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    // The headless backend mixes in process, so the tests can read the mixed samples directly;
    // clearing the faults first means no injected failure left by another test affects this one.
    backend::select(backend::Kind::headless);
    audio::faults() = {};
    // The live object count is recorded here so TearDown can check that every buffer, duplicate
    // and interface a test made has been released again.
    live_before_ = objects::live_count();
    ASSERT_EQ(DirectSoundCreate8(nullptr, &ds_, nullptr), DS_OK);
  }
  void TearDown() override {
    // Buffers go before the device object that made them; anything a test pushes into made_ is
    // released here even when an assertion stops the test early.
    for (IDirectSoundBuffer*& b : made_) release(b);
    if (ds_) ds_->Release();
    audio::faults() = {};
    EXPECT_EQ(objects::live_count(), live_before_);
  }
  // A secondary buffer holding bytes, filled through Lock and Unlock.
  IDirectSoundBuffer* make(const WAVEFORMATEX& f, const std::string& bytes) {
    // The descriptor points at this local copy, so the caller's format is never handed to
    // CreateSoundBuffer itself.
    WAVEFORMATEX copy = f;
    DSBUFFERDESC d{};
    d.dwSize = sizeof d;
    d.dwFlags = 0x180E0;
    d.dwBufferBytes = static_cast<DWORD>(bytes.size());
    d.lpwfxFormat = &copy;
    IDirectSoundBuffer* b = nullptr;
    // EXPECT rather than ASSERT because gtest's fatal assertions can only be used in functions
    // returning void; a failed creation returns nullptr instead.
    EXPECT_EQ(ds_->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
    if (!b) return nullptr;
    made_.push_back(b);
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    // Locking the whole buffer from offset 0 cannot wrap, so all bytes arrive in the first region
    // and n1 must equal the buffer size.
    EXPECT_EQ(b->Lock(0, d.dwBufferBytes, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, bytes.size());
    std::memcpy(p1, bytes.data(), n1);
    EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    return b;
  }
  // The device, the buffers to release in TearDown, and the object count taken in SetUp.
  IDirectSound8* ds_ = nullptr;
  std::vector<IDirectSoundBuffer*> made_;
  int live_before_ = 0;
};

TEST_F(SoundLayer, DuplicatesShareOneCopyOfTheSamplesAndPlayOnTheirOwn) {
  IDirectSoundBuffer* a = make(format(2, 44100, 16), pcm16(ramp_stereo(2000)));
  IDirectSoundBuffer* dup = nullptr;
  ASSERT_EQ(ds_->DuplicateSoundBuffer(a, &dup), DS_OK);
  // Registered in made_ so TearDown releases the duplicate along with the original.
  made_.push_back(dup);
  EXPECT_EQ(dup->sample_memory(), a->sample_memory());
  EXPECT_EQ(dup->playable_frames(), 2000u);
  void* p1 = nullptr;
  void* p2 = nullptr;
  DWORD n1 = 0, n2 = 0;
  ASSERT_EQ(dup->Lock(0, dup->buffer_bytes(), &p1, &n1, &p2, &n2, 0), DS_OK);
  // Locking the duplicate hands back the original's bytes, so writing through either buffer
  // changes what both play.
  EXPECT_EQ(p1, a->sample_memory());  // the duplicate's memory is the original's
  ASSERT_EQ(dup->Unlock(p1, n1, p2, n2), DS_OK);

  IDirectSoundBuffer8* dup8 = nullptr;
  // QueryInterface adds a reference to the same object, which is why the pointer compares equal
  // and why dup8 is released straight away.
  ASSERT_EQ(dup->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&dup8)), DS_OK);
  EXPECT_EQ(static_cast<IDirectSoundBuffer*>(dup8), dup);
  dup8->Release();

  a->Play(0, 0, 0);
  EXPECT_TRUE(playing(a));
  EXPECT_FALSE(playing(dup));
  // The original has now played 1000 of its 2000 frames.
  mix(1000);
  dup->Play(0, 0, 0);  // starts at its own beginning while the original is half way
  const auto out = mix(1);
  const std::vector<int> r = ramp_stereo(2000);
  // ramp_stereo is interleaved, so r[2000] is the original's left sample at frame 1000 and r[0] is
  // the duplicate's left sample at frame 0; the mixer adds them and clamps the sum to 16 bits.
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
  // Only left channels are compared (even indices): 600 frames across both mixes must follow the
  // ramp without a jump, so the second Play neither rewound nor looped.
  for (int i = 0; i < 600; ++i)
    ASSERT_EQ(i < 300 ? first[static_cast<size_t>(i * 2)] : second[static_cast<size_t>((i - 300) * 2)],
              r[static_cast<size_t>(i * 2)])
        << i;
  // 300 + 300 + 399 = 999 of the 1000 frames have now played.
  mix(399);
  EXPECT_TRUE(playing(b));  // one frame left
  // The last frame is heard and then the buffer stops, so the second output frame is silence and
  // the buffer reports not playing.
  auto tail = mix(2);
  EXPECT_FALSE(playing(b));
  EXPECT_EQ(tail[0], r[999 * 2]);
  EXPECT_EQ(tail[2], 0);
  // Play on a finished buffer starts over from frame 0.
  b->Play(0, 0, 0);
  EXPECT_EQ(mix(1)[0], r[0]);
}

TEST_F(SoundLayer, LoopingBufferRepeatsWithoutAGap) {
  const std::vector<int> r = ramp_stereo(100);
  IDirectSoundBuffer* b = make(format(2, 44100, 16), pcm16(r));
  b->Play(0, 0, DSBPLAY_LOOPING);
  DWORD status = 0;
  b->GetStatus(&status);
  // Looping shows in the status as a flag next to playing.
  EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  const auto out = mix(kVideoFrame * 5);
  // Output and ramp are both interleaved stereo, so index i of the output maps to r[i % 200]
  // whenever the 100 frames repeat without a gap.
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
  const auto out = mix(4);
  // Two voices of 30000 add up to 60000, which saturates to 32767, and likewise down to -32768;
  // 1000 + 1000 gives 2000; mono appears in both channels, and the fourth frame is silent because
  // the buffer holds only three.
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
  // Integer division: rate / 10 source frames, e.g. 2205 at 22050 Hz.
  const int frames = static_cast<int>(t.rate / 10);
  for (int i = 0; i < frames; ++i) {
    const double v = 0.5 * std::sin(2 * M_PI * 441.0 * i / t.rate + 0.3);
    for (int ch = 0; ch < t.channels; ++ch) {
      const double x = ch == 0 ? v : -v;
      // 8-bit samples are unsigned around 128, 16-bit ones signed and scaled by 32768; both are
      // rounded to the nearest step, and 16-bit samples are written little-endian through le16.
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
    // Mixing exactly playable_frames must use up the buffer with nothing left over.
    EXPECT_FALSE(playing(b));
    int crossings = 0, peak = 0;
    for (std::size_t i = 0; i < frames; ++i) {
      const int l = out[i * 2], r = out[i * 2 + 1];
      // Sign changes of the left channel are counted; at 441 Hz a tenth of a second holds about 88
      // of them.
      if (i > 0 && (l > 0) != (out[(i - 1) * 2] > 0)) ++crossings;
      peak = std::max(peak, std::abs(l));
      if (t.channels == 1)
        ASSERT_EQ(r, l);
      else
        ASSERT_NEAR(r, -l, 300);
    }
    EXPECT_NEAR(crossings, 88, 1);  // 44.1 periods
    // Half of full scale is 16384, and the peak must come within 3 percent of it.
    EXPECT_NEAR(peak, 16384, 16384 * 0.03);
  }
}

TEST_F(SoundLayer, SixteenBitStereoAt44100IsPlayedUnchanged) {
  const Tone t{2, 44100, 16};
  const std::string bytes = sine(t);
  IDirectSoundBuffer* b = make(format(2, 44100, 16), bytes);
  b->Play(0, 0, 0);
  const auto out = mix(4410);
  // Sixteen-bit stereo at the mixer's own rate is passed through untouched, so the mixed samples
  // equal the source bytes exactly.
  EXPECT_EQ(std::memcmp(out.data(), bytes.data(), bytes.size()), 0);
}

// A format record tagged extensible, followed by its 22 extra bytes.
struct Extensible {
  WAVEFORMATEXTENSIBLE x{};
  Extensible(WORD channels, DWORD rate, WORD bits, DWORD sub_format, WORD valid_bits) {
    x.Format = format(channels, rate, bits, WAVE_FORMAT_EXTENSIBLE);
    // 22 is the number of extra bytes the extensible fields take after the base record.
    x.Format.cbSize = 22;
    x.wValidBitsPerSample = valid_bits;
    // Front left and right for stereo, front centre otherwise.
    x.dwChannelMask = channels == 2 ? 3 : 4;
    // The first field carries the sample-type tag; the remaining fields are the fixed tail the
    // tests vary only to make a format unrecognised.
    x.SubFormat = {sub_format, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
  }
};

// The value's raw host bytes, as they would sit in a float sample buffer.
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DSBUFFERDESC d{};
    d.dwSize = sizeof d;
    d.dwBufferBytes = static_cast<DWORD>(c.bytes.size());
    d.lpwfxFormat = const_cast<WAVEFORMATEX*>(c.format);
    IDirectSoundBuffer* b = nullptr;
    // No flags are set here, unlike in make, so these buffers are created from the descriptor
    // alone.
    ASSERT_EQ(ds_->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
    made_.push_back(b);
    void* p1 = nullptr;
    DWORD n1 = 0;
    // A null second region is accepted, since a lock from 0 over the whole buffer cannot wrap.
    ASSERT_EQ(b->Lock(0, d.dwBufferBytes, &p1, &n1, nullptr, nullptr, 0), DS_OK);
    std::memcpy(p1, c.bytes.data(), n1);
    ASSERT_EQ(b->Unlock(p1, n1, nullptr, 0), DS_OK);
    // At 44100 Hz no resampling happens, so the buffer plays one output frame per source sample.
    ASSERT_EQ(b->playable_frames(), c.heard.size());
    b->Play(0, 0, 0);
    const auto out = mix(c.heard.size());
    // Every source is mono, so each expected value must appear in both channels.
    for (std::size_t i = 0; i < c.heard.size(); ++i) {
      EXPECT_EQ(out[i * 2], c.heard[i]) << "sample " << i;
      EXPECT_EQ(out[i * 2 + 1], c.heard[i]) << "sample " << i;
    }
  }
}

TEST_F(SoundLayer, FormatsTheMixerCannotPlayAreRefusedWhenTheBufferIsMade) {
  Extensible short_record(2, 44100, 16, WAVE_FORMAT_PCM, 16);
  // 10 extra bytes is fewer than the 22 an extensible record needs.
  short_record.x.Format.cbSize = 10;
  Extensible foreign(2, 44100, 16, WAVE_FORMAT_PCM, 16);
  foreign.x.SubFormat.Data3 = 0x1234;
  // Sub-format tag 2, which the mixer does not decode.
  Extensible adpcm(2, 44100, 16, 2, 16);
  // More valid bits (24) than the 16-bit container can hold.
  Extensible too_many_valid(2, 44100, 16, WAVE_FORMAT_PCM, 24);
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
  // The plain records cover a 12-bit size, zero and four channels, tag 2, 16-bit float, and rates
  // of 0, 99 and 768001 Hz; a later test makes a buffer at 100 Hz.
  for (const WAVEFORMATEX& f : plain) bad.push_back(&f);
  for (const WAVEFORMATEX* f : bad) {
    SCOPED_TRACE(testing::Message() << "tag " << +f->wFormatTag << ", " << +f->nChannels << " ch, "
                                    << +f->wBitsPerSample << " bits, " << +f->nSamplesPerSec << " Hz");
    DSBUFFERDESC d{};
    d.dwSize = sizeof d;
    d.dwBufferBytes = 64;
    d.lpwfxFormat = const_cast<WAVEFORMATEX*>(f);
    // A non-null value shows that a refused creation writes nullptr back.
    IDirectSoundBuffer* b = reinterpret_cast<IDirectSoundBuffer*>(1);
    EXPECT_EQ(ds_->CreateSoundBuffer(&d, &b, nullptr), DSERR_BADFORMAT);
    EXPECT_EQ(b, nullptr);
    // A refused format must not charge any sound memory.
    EXPECT_EQ(ds_->sound_memory_in_use(), 0u);
  }
}

// FNV-1a over what a buffer plays.
std::uint64_t hash_of(const std::vector<std::int16_t>& v) {
  // The standard 64-bit FNV offset basis; each 16-bit sample is folded in whole, not byte by byte,
  // then multiplied by the FNV prime.
  std::uint64_t h = 1469598103934665603ull;
  for (std::int16_t s : v) {
    h ^= static_cast<std::uint16_t>(s);
    h *= 1099511628211ull;
  }
  return h;
}

TEST_F(SoundLayer, ResampledSoundHasTheSameBytesOnEveryRunAndMachine) {
  // Fixed-point resampling: these sums hold for every compiler, processor and the browser build.
  // 44 101 Hz goes through the interpolated table of filter phases, the others through the full one.
  std::string noise;
  // A fixed linear congruential generator, so the noise is identical on every run; the top 16 bits
  // are taken because its low bits repeat with short periods.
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
    // Mixing every playable frame puts the whole converted buffer under the hash, including the
    // tail of the resampler.
    const std::size_t frames = b->playable_frames();
    b->Play(0, 0, 0);
    const auto out = mix(frames);
    EXPECT_EQ(hash_of(out), c.hash) << std::hex << hash_of(out);
  }
}

TEST_F(SoundLayer, SoundMemoryStaysWithinTheBudget) {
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
  EXPECT_EQ(create(slow, 80000, &too_big), DSERR_OUTOFMEMORY);  // 141 MB
  EXPECT_EQ(too_big, nullptr);
  EXPECT_EQ(ds_->sound_memory_in_use(), 0u);

  IDirectSoundBuffer* most = nullptr;
  ASSERT_EQ(create(slow, 76044, &most), DS_OK);  // 68 bytes short of 128 MiB
  // Each source byte costs itself plus 441 frames of four bytes, 1765 bytes: 76044 × 1765 =
  // 134217660, 68 short of 134217728.
  EXPECT_EQ(ds_->sound_memory_in_use(), 76044u + 76044u * 441 * 4);
  IDirectSoundBuffer* dup = nullptr;
  // The duplicate is not added to made_ because it is released by hand below.
  ASSERT_EQ(ds_->DuplicateSoundBuffer(most, &dup), DS_OK);  // shares, costs nothing
  EXPECT_EQ(ds_->sound_memory_in_use(), 76044u + 76044u * 441 * 4);
  IDirectSoundBuffer* more = nullptr;
  EXPECT_EQ(create(slow, 4, &more), DSERR_OUTOFMEMORY);  // 7060 bytes
  // made_.front() is `most`, since the refused creations left null pointers that were never added.
  release(made_.front());
  EXPECT_EQ(ds_->sound_memory_in_use(), 76044u + 76044u * 441 * 4);  // the duplicate holds them
  dup->Release();
  // The converted samples are freed only when the last buffer sharing them goes away.
  EXPECT_EQ(ds_->sound_memory_in_use(), 0u);
  EXPECT_EQ(create(slow, 4, &more), DS_OK);
  // Four bytes at 100 Hz become 1764 output frames of four bytes each, plus the four source bytes.
  EXPECT_EQ(ds_->sound_memory_in_use(), 4u + 1764 * 4);
}

TEST_F(SoundLayer, LockHandsBackTwoRegionsWhenItWraps) {
  IDirectSoundBuffer* b = make(format(1, 44100, 16), std::string(10, '\0'));
  void* p1 = nullptr;
  void* p2 = nullptr;
  DWORD n1 = 0, n2 = 0;
  // Six bytes from offset 6 in a ten-byte buffer wrap: four up to the end, then two from the
  // start.
  ASSERT_EQ(b->Lock(6, 6, &p1, &n1, &p2, &n2, 0), DS_OK);
  const BYTE* base = static_cast<const BYTE*>(b->sample_memory());
  EXPECT_EQ(p1, base + 6);
  EXPECT_EQ(n1, 4u);
  EXPECT_EQ(p2, base);
  EXPECT_EQ(n2, 2u);
  // A second lock is refused while the first is still held.
  EXPECT_EQ(b->Lock(0, 10, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDCALL);  // still locked
  ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
  // A lock longer than the ten-byte buffer is a bad parameter, not a wrap.
  EXPECT_EQ(b->Lock(0, 11, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
}

TEST_F(SoundLayer, PrimaryBufferTakesTheMixerFormatOnly) {
  DSBUFFERDESC d{};
  d.dwSize = sizeof d;
  d.dwFlags = 0xC1;
  IDirectSoundBuffer* primary = nullptr;
  ASSERT_EQ(ds_->CreateSoundBuffer(&d, &primary, nullptr), DS_OK);
  made_.push_back(primary);
  WAVEFORMATEX f = format(2, 44100, 16);
  // Only the mixer's own format, 16-bit stereo at 44100 Hz, is accepted for the primary buffer.
  EXPECT_EQ(primary->SetFormat(&f), DS_OK);
  f = format(1, 22050, 8);
  EXPECT_EQ(primary->SetFormat(&f), DSERR_BADFORMAT);
  void* v8 = nullptr;
  // The primary buffer has no IDirectSoundBuffer8 interface, and the refused query writes nullptr
  // to its output.
  EXPECT_EQ(primary->QueryInterface(IID_IDirectSoundBuffer8, &v8), DSERR_NOINTERFACE);
  EXPECT_EQ(v8, nullptr);
}

}  // namespace
