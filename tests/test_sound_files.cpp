// Sound files a player drops into data/, written by sox, heard at their cue in the replay
// runner's mixed output: every PCM layout plays at its pitch and level, resampling leaves no
// images, and what cannot be played or held stays silent, says why, and is traced as unheard.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/testkit/fixtures.h"
#include "tests/testkit/replay_run.h"

namespace {

constexpr double kMixRate = 44100;
constexpr std::size_t kVideoFrame = 735;
constexpr int kCueFrame = 10;  // the menu cue of "Right", played from data/SE01.WAV
const char kMenuKeys[] = "10 Right down\n12 Right up\n";

// A data folder with the game's pictures and only the given sound files: no music, so the cue
// is heard alone.
std::string sound_folder() {
  static const std::string full = [] {
    const std::string d = testkit::temp_dir();
    testkit::make_data_dir(d);
    return d;
  }();
  const std::string dir = testkit::temp_dir();
  std::filesystem::create_directories(dir + "/data");
  for (const char* picture : {"Mokurin02.png", "Mokurin03.png", "data01.bmp", "Background.png"})
    std::filesystem::create_symlink(full + "/data/" + picture, dir + "/data/" + picture);
  return dir;
}

// sox writes out in the given format, made by the given effects.
void sox(const std::string& format, const std::string& out, const std::string& effects) {
  std::string err;
  ASSERT_EQ(testkit::run_command("sox -D -n " + format + " '" + out + "' " + effects, &err), 0)
      << format << ": " << err;
}

// The samples of the runner's --audio file: interleaved stereo 16-bit.
std::vector<std::int16_t> audio_samples(const std::string& path) {
  const std::string f = testkit::read_file(path);
  std::size_t at = 12;
  while (at + 8 <= f.size()) {
    std::uint32_t size = 0;
    std::memcpy(&size, f.data() + at + 4, 4);
    if (f.compare(at, 4, "data") == 0) {
      std::vector<std::int16_t> s(std::min<std::size_t>(size, f.size() - at - 8) / 2);
      std::memcpy(s.data(), f.data() + at + 8, s.size() * 2);
      return s;
    }
    at += 8 + size + (size & 1);
  }
  return {};
}

// Level in dBFS of a sine at freq in one channel, over n frames from start (Hann window).
double level(const std::vector<std::int16_t>& s, int ch, std::size_t start, std::size_t n, double freq) {
  std::complex<double> sum = 0;
  double wsum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double w = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / static_cast<double>(n));
    const double x = s.at((start + i) * 2 + static_cast<std::size_t>(ch));
    sum += w * x * std::polar(1.0, -2 * M_PI * freq * static_cast<double>(i) / kMixRate);
    wsum += w;
  }
  return 20 * std::log10(2 * std::abs(sum) / wsum / 32768 + 1e-12);
}

struct Heard {
  testkit::Replay run;
  std::vector<std::int16_t> samples;
  std::size_t onset = 0;  // first frame that is not silent
  std::size_t end = 0;    // one past the last that is not
};

// Runs the menu cue against a folder and reads the mix back.
Heard hear_cue(const std::string& dir, int frames = 40) {
  Heard h;
  const std::string out = testkit::temp_dir() + "/mix.wav";
  testkit::ReplayArgs a;
  a.frames = frames;
  a.dir = dir;
  a.keys = kMenuKeys;
  a.extra = {"--audio", "'" + out + "'"};
  h.run = testkit::run_replay(a);
  h.samples = audio_samples(out);
  const std::size_t n = h.samples.size() / 2;
  h.onset = n;
  for (std::size_t i = 0; i < n; ++i)
    if (h.samples[i * 2] != 0 || h.samples[i * 2 + 1] != 0) {
      if (h.onset == n) h.onset = i;
      h.end = i + 1;
    }
  return h;
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(SoundFiles, ResampledToneLeavesNoImageAboveTheSourceNyquist) {
  // A 5 kHz tone at half of full scale; images of it stand at k * rate +- 5 kHz.
  const struct {
    const char* what;
    const char* sox;
    double rate;
  } cases[] = {{"16-bit 22 050 Hz", "-r 22050 -b 16", 22050},
               {"16-bit 11 025 Hz", "-r 11025 -b 16", 11025},
               {"8-bit 22 050 Hz", "-r 22050 -b 8 -e unsigned-integer", 22050}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = sound_folder();
    sox(std::string(c.sox) + " -c 1 -t wav", dir + "/data/SE01.WAV", "synth 0.5 sine 5000 vol 0.5");
    const Heard h = hear_cue(dir);
    ASSERT_EQ(h.run.exit_code, 0) << h.run.err;
    ASSERT_EQ(h.run.frame(kCueFrame)["cues"][0]["voice"], 0);
    const std::size_t start = h.onset + 2000, n = 8192;
    ASSERT_LE(start + n, h.end);
    const double tone = level(h.samples, 0, start, n, 5000);
    EXPECT_NEAR(tone, -6.0, 1.0);  // at 11 025 Hz, 5 kHz is where the filter starts to roll off
    for (double k = 1; k * c.rate - 5000 < kMixRate / 2; ++k)
      for (double image : {k * c.rate - 5000, k * c.rate + 5000}) {
        if (image <= c.rate / 2 || image >= kMixRate / 2) continue;
        const double below = tone - level(h.samples, 0, start, n, image);
        EXPECT_GE(below, 60) << "image at " << image << " Hz";
      }
  }
}

TEST(SoundFiles, EveryPcmLayoutSoxWritesIsHeardAtItsCueAndTheRestStaysSilent) {
  // Mono files hold a 1 kHz tone; stereo ones 1 kHz on the left and 1.5 kHz on the right.
  const struct {
    const char* what;
    const char* sox;
    int channels;
    const char* refused;  // the reason given, or null when it plays
  } cases[] = {
      {"8-bit mono 8 kHz", "-t wav -r 8000 -b 8 -e unsigned-integer", 1, nullptr},
      {"16-bit mono 11 025 Hz", "-t wav -r 11025 -b 16", 1, nullptr},
      {"16-bit stereo 44 100 Hz", "-t wav -r 44100 -b 16", 2, nullptr},
      {"24-bit mono 48 kHz", "-t wavpcm -r 48000 -b 24", 1, nullptr},
      {"24-bit stereo 96 kHz extensible", "-t wav -r 96000 -b 24", 2, nullptr},
      {"32-bit stereo 32 kHz", "-t wavpcm -r 32000 -b 32", 2, nullptr},
      {"32-bit mono 192 kHz extensible", "-t wav -r 192000 -b 32", 1, nullptr},
      {"32-bit float stereo 22 050 Hz", "-t wav -r 22050 -e floating-point -b 32", 2, nullptr},
      {"64-bit float mono 16 kHz", "-t wav -r 16000 -e floating-point -b 64", 1, nullptr},
      {"IMA ADPCM", "-t wav -r 22050 -e ima-adpcm", 1, "format tag 17 is not PCM"},
      {"u-law", "-t wav -r 8000 -e u-law", 1, "format tag 7 is not PCM"},
      {"4 channels extensible", "-t wav -r 44100 -b 16", 4, "4 channels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = sound_folder();
    const std::string tone = c.channels == 2 ? "sine 1000 sine 1500" : "sine 1000";
    sox(std::string(c.sox) + " -c " + std::to_string(c.channels), dir + "/data/SE01.WAV",
        "synth 0.3 " + tone + " vol 0.5");
    const Heard h = hear_cue(dir);
    ASSERT_EQ(h.run.exit_code, 0) << h.run.err;
    const auto& cues = h.run.frame(kCueFrame)["cues"];
    ASSERT_EQ(cues.size(), 1u);
    EXPECT_EQ(cues[0]["cue"], "menu");
    if (c.refused) {
      EXPECT_EQ(cues[0]["voice"], -1);  // never claims a sound that was not made
      EXPECT_EQ(h.end, 0u) << "not silent";
      EXPECT_EQ(count(h.run.err, "data\\SE01.WAV cannot be played (" + std::string(c.refused) + ")"), 1u) << h.run.err;
      continue;
    }
    EXPECT_EQ(cues[0]["voice"], 0);
    EXPECT_EQ(count(h.run.err, "SE01"), 0u) << h.run.err;
    EXPECT_GE(h.onset, (kCueFrame - 1) * kVideoFrame);
    EXPECT_LT(h.onset, (kCueFrame + 1) * kVideoFrame);
    EXPECT_NEAR(static_cast<double>(h.end - h.onset), 0.3 * kMixRate, 0.3 * kMixRate * 0.01);
    const std::size_t start = h.onset + 1000, n = 8192;
    const double right_freq = c.channels == 2 ? 1500 : 1000;
    EXPECT_NEAR(level(h.samples, 0, start, n, 1000), -6.0, 0.5);
    EXPECT_NEAR(level(h.samples, 1, start, n, right_freq), -6.0, 0.5);
    if (c.channels == 2) {
      EXPECT_LT(level(h.samples, 0, start, n, 1500), -60);  // the sides stay apart
      EXPECT_LT(level(h.samples, 1, start, n, 1000), -60);
    }
  }
}

TEST(SoundFiles, SoundsPastTheMemoryBudgetAreRefusedByNameAndMemoryStaysBounded) {
  // 180 KB of 8-bit mono at 100 Hz would become 317 MB of samples at the mixer's rate.
  const std::string dir = sound_folder();
  const std::string names[] = {"BGM", "SE01", "SE02", "SE04", "SE05", "SE06", "SE07"};
  std::string wave;
  for (int i = 0; i < 180000; ++i) wave += static_cast<char>(i % 10 < 5 ? 0x40 : 0xC0);
  for (const std::string& name : names)
    testkit::write_file(dir + "/data/" + name + ".WAV", testkit::wav_bytes({1, 1, 100, 8}, wave));
  const Heard h = hear_cue(dir, 20);
  ASSERT_EQ(h.run.exit_code, 0) << h.run.err;
  for (const std::string& name : names)
    EXPECT_EQ(count(h.run.err, "sound data\\" + name + ".WAV needs 303.0 MiB of sound memory"), 1u) << h.run.err;
  EXPECT_EQ(h.run.frame(kCueFrame)["cues"][0]["voice"], -1);
  EXPECT_EQ(h.end, 0u);
  rusage children{};
  ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &children), 0);
  EXPECT_LE(children.ru_maxrss, 256 * 1024) << "kB at the peak of a child";
}

}  // namespace
