// The game's sound: loading the seven files, voice pools, cues, music, the device's level and the
// release, in process with headless mixing, and through the replay runner.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/dsound_hooks.h"
#include "audio/mixer.h"
#include "audio/output.h"
#include "audio/sound.h"
#include "audio/sound_objects.h"
#include "audio/wave_read.h"
#include "platform/backend.h"
#include "platform/settings.h"
#include "platform/unknown.h"
#include "tests/testkit/fixtures.h"
#include "tests/testkit/replay_run.h"
#include "tests/testkit/sound_support.h"

using namespace sound_test;

namespace {

// Every cue the game reports through the listener lands here with the voice that took it. Fire
// clears it first, so after a Fire it holds that one call.
std::vector<std::pair<Cue, int>> g_heard;
void hear(Cue cue, int voice) { g_heard.emplace_back(cue, voice); }

// SetUp writes each name as data/<name>.WAV. BGM gets the stereo music and the other six get the
// same mono effect.
const char* const kSoundFiles[] = {"BGM", "SE01", "SE02", "SE04", "SE05", "SE06", "SE07"};

// Effects: 4410 samples at 22 050 Hz, exactly 12 video frames once converted.
std::string effect_wav() {
  std::vector<int> s;
  // Sawtooth with a 40-sample period ranging from -2000 to 1900, so no frame of an effect is
  // silent.
  for (int i = 0; i < 4410; ++i) s.push_back((i % 40) * 100 - 2000);
  return testkit::wav_bytes({1, 1, 22050, 16}, pcm16(s));
}
// Music: 1000 stereo frames at 44 100 Hz, not a whole number of video frames.
const std::vector<int> kMusic = ramp_stereo(1000);

class GameSound : public ::testing::Test {
 protected:
  void SetUp() override {
    // Headless mixing lets each test advance the sound one video frame at a time with
    // mix_headless_frame instead of a real device.
    backend::select(backend::Kind::headless);
    // Fault injection (split_lock_at, lost_locks) is reset here and in TearDown so one test's
    // faults never reach the next.
    audio::faults() = {};
    g_heard.clear();
    sound::set_cue_listener(hear);
    dir_ = testkit::temp_dir();
    for (const char* name : kSoundFiles)
      testkit::write_file(dir_ + "/data/" + name + ".WAV", std::string(name) == "BGM"
                                                               ? testkit::wav_bytes({1, 2, 44100, 16}, pcm16(kMusic))
                                                               : effect_wav());
    // The game opens its sounds by relative names such as data\\SE02.WAV, which must resolve to
    // the files just written under dir_.
    cwd_ = std::make_unique<Cwd>(dir_);
  }
  void TearDown() override {
    // Release comes before the directory and listener are restored, and live_count then proves no
    // buffer or device outlived the test, including ones a test released by hand.
    SoundRelease();
    cwd_.reset();
    sound::set_cue_listener(nullptr);
    audio::faults() = {};
    EXPECT_EQ(objects::live_count(), 0);
  }
  void Start() {
    // The device must exist before loading; several tests call SoundSetUp alone and then LoadWAVE
    // on a single slot.
    SoundSetUp(nullptr);
    SoundLoad();
  }
  // Returns the voice the cue was traced with: -1 when it was not heard (busy pool, missing or
  // unusable file, no device), -2 when the listener was not called at all.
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
    // Each cue is fired before that frame is mixed. Frames 1 to 3 take voices 0, 1 and 2. In frame
    // 4 all three are busy, and in frame 12 voice 0 is still in its twelfth frame.
    if (frame <= 4 || frame >= 12) voices.emplace_back(frame, Fire(Cue::correct));
    sound::mix_headless_frame(nullptr);
  }
  // Voice 0 sounds in frames 1-12 and is idle again from frame 13; voice 1 from frame 14.
  const std::vector<std::pair<int, int>> expected = {{1, 0}, {2, 1}, {3, 2}, {4, -1}, {12, -1}, {13, 0}, {14, 1}};
  EXPECT_EQ(voices, expected);
  EXPECT_EQ(g_heard[0].first, Cue::correct);
}

// The three voices of a pooled cue are distinct buffers that point at one shared block of samples.
TEST_F(GameSound, PoolsHoldOneCopyOfTheirSamples) {
  Start();
  for (IDirectSoundBuffer8** pool : {lpSSE_001, lpSSE_004, lpSSE_005}) {
    ASSERT_NE(pool[0], nullptr);
    for (int slot = 1; slot < 3; ++slot) {
      ASSERT_NE(pool[slot], nullptr);
      EXPECT_NE(pool[slot], pool[0]);
      EXPECT_EQ(pool[slot]->sample_memory(), pool[0]->sample_memory());
    }
  }
  // Different files keep separate samples, so the sharing is per file, not global.
  EXPECT_NE(lpSSE_001[0]->sample_memory(), lpSSE_004[0]->sample_memory());
}

TEST_F(GameSound, SingleCueIsNotRestartedWhileItSounds) {
  Start();
  std::vector<std::int16_t> first, again;
  for (int frame = 1; frame <= 24; ++frame) {
    // The cue is fired in frame 1, again in frame 6 while it still sounds, and in frame 13 after
    // it ended.
    if (frame == 1 || frame == 6 || frame == 13) {
      EXPECT_EQ(Fire(Cue::confirm), 0);
    }
    // Only the first frame's output after each real start is captured, so the restart in frame 13
    // can be compared sample for sample with frame 1.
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
  // Ten frames of interleaved stereo. kMusic is shorter than that, and its length is not a
  // multiple of a frame, so the loop point falls inside a frame.
  ASSERT_EQ(out.size(), 10 * kVideoFrame * 2);
  // Indexing kMusic modulo its size checks that the wrap repeats the music with no gap or skipped
  // sample.
  for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], kMusic[i % kMusic.size()]) << i;
  DWORD status = 0;
  lpSBGM_001->GetStatus(&status);
  EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
}

// Every backend's device plays the mix at the player's level; the mix itself, and so every voice,
// goes on untouched.
TEST_F(GameSound, TheDeviceGetsTheMixAtThePlayersLevel) {
  // Settings are read and written under the temporary directory; stderr is captured so their
  // messages stay out of the test output.
  ASSERT_EQ(::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1), 0);
  testing::internal::CaptureStderr();
  settings::start();
  // Level 5 scales the device's samples by 0.25 as checked below, while level 10 leaves them
  // unchanged.
  settings::change({false, false, 5, {}});  // a quarter
  Start();
  MusicKeepAlive();
  std::vector<std::int16_t> quiet(kVideoFrame * 2), full(kVideoFrame * 2);
  audio::mix_for_output(quiet.data(), kVideoFrame);
  settings::change({false, false, 10, {}});
  // The second call continues where the first stopped, so full is compared against the music one
  // frame further on.
  audio::mix_for_output(full.data(), kVideoFrame);
  settings::stop();
  testing::internal::GetCapturedStderr();
  ::unsetenv("XDG_CONFIG_HOME");
  for (std::size_t i = 0; i < quiet.size(); ++i) {
    // The float product is truncated toward zero by the cast, for example -2000 becomes -500 and a
    // value of 3 becomes 0.
    ASSERT_EQ(quiet[i], static_cast<std::int16_t>(static_cast<float>(kMusic[i % kMusic.size()]) * 0.25f)) << i;
    ASSERT_EQ(full[i], kMusic[(quiet.size() + i) % kMusic.size()]) << i;
  }
}

TEST_F(GameSound, ReleaseGoesInTheGameOrderAndLeavesNothingAlive) {
  // A cue and the music are left sounding so release happens mid-play.
  Start();
  PlayCue(Cue::confirm);
  MusicKeepAlive();
  objects::clear_release_log();
  objects::record_releases(true);
  SoundRelease();
  objects::record_releases(false);
  // Expected order: music first; then slot 0 of SE01, SE04 and SE05, then their voice 1, then
  // voice 2; then the single-voice files; the primary buffer; the device last.
  std::vector<std::string> expected = {"sound buffer data\\BGM.WAV"};
  for (const char* slot : {"", " voice 1", " voice 2"})
    for (const char* file : {"SE01", "SE04", "SE05"})
      expected.push_back(std::string("sound buffer data\\") + file + ".WAV" + slot);
  for (const char* file : {"SE02", "SE06", "SE07"})
    expected.push_back(std::string("sound buffer data\\") + file + ".WAV");
  expected.push_back("primary sound buffer");
  expected.push_back("sound device");
  EXPECT_EQ(objects::release_log(), expected);
  EXPECT_EQ(objects::live_count(), 0);
  // After release the mixer yields only silence.
  EXPECT_TRUE(silent(mix(kVideoFrame)));
  // The log is emptied so recorded names do not remain for later tests.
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
    // A second search from just past the first hit proves each file is warned about exactly once.
    EXPECT_EQ(err.find(file, at + 1), std::string::npos) << err;
  }
  // All six effect cues report voice -1 and the music is silent, yet nothing fails.
  for (Cue cue : {Cue::menu, Cue::confirm, Cue::correct, Cue::wrong, Cue::tick, Cue::go}) EXPECT_EQ(Fire(cue), -1);
  MusicKeepAlive();
  EXPECT_TRUE(silent(mix(kVideoFrame)));
}

TEST_F(GameSound, OneMissingEffectSilencesOnlyItsCue) {
  std::filesystem::remove(dir_ + "/data/SE04.WAV");
  testing::internal::CaptureStderr();
  Start();
  testing::internal::GetCapturedStderr();
  // Removing SE04 silences only the correct cue. Wrong and menu still get voice 0.
  EXPECT_EQ(Fire(Cue::correct), -1);
  EXPECT_EQ(Fire(Cue::wrong), 0);
  EXPECT_EQ(Fire(Cue::menu), 0);
}

TEST_F(GameSound, WithoutAnAudioDeviceTheGameRunsSilent) {
  // The real backend with an unknown SDL audio driver cannot open a device, so setup leaves
  // lpDSound null and says the game runs silent.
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
  // SoundRelease runs here on the real backend and again in TearDown on headless, so a second
  // release must be harmless.
  SoundRelease();
  backend::select(backend::Kind::headless);
}

// Reads a WAV's data chunk as raw bytes through the game's own reader, as the reference for what a
// buffer should hold.
std::string file_data(const std::string& wav) {
  CWaveSoundRead r;
  EXPECT_EQ(r.Open(wav.c_str()), S_OK);
  std::string out(r.dataChunk.cksize, '\0');
  UINT got = 0;
  r.Read(r.dataChunk.cksize, reinterpret_cast<BYTE*>(out.data()), &got);
  return out;
}

TEST_F(GameSound, LoadFillsTheBufferInOneOrTwoRegionsAndAfterALostBuffer) {
  // Only the device is set up; each case loads SE06 alone into lpSSE_006, which the tick cue
  // plays.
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
    audio::faults().split_lock_at = c.split;
    audio::faults().lost_locks = c.lost;
    testing::internal::CaptureStderr();
    LoadWAVE(&lpSSE_006, "data\\SE06.WAV");
    const std::string err = testing::internal::GetCapturedStderr();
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
    // 4410 mono samples at 22050 Hz become 8820 frames at 44100; the byte count is also 8820, two
    // per sample.
    EXPECT_EQ(lpSSE_006->playable_frames(), 8820u);
    // Released by hand so the next case loads into an empty slot.
    lpSSE_006->Release();
    lpSSE_006 = nullptr;
  }
}

TEST_F(GameSound, DataChunkClaimingMoreThanTheFileHoldsIsSizedByTheFile) {
  SoundSetUp(nullptr);
  std::string held;
  // 401 bytes: an odd count, so the last byte is not a whole sample.
  for (int i = 0; i < 401; ++i) held += static_cast<char>(i * 3);
  for (std::uint32_t claim : {1000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(claim);
    // Bytes 12 to 35 of a canonical WAV are its fmt chunk: 8 header bytes and 16 of format.
    const std::string fmt = testkit::wav_bytes({1, 1, 22050, 16}, "").substr(12, 24);
    // The RIFF chunk claims as much as its data chunk does.
    const std::string body = "WAVE" + fmt + "data" + testkit::le32(claim);
    // The RIFF size is summed in 64 bits and clamped, so a claim of 0xFFFFFFFF does not wrap to a
    // small number.
    testkit::write_file(dir_ + "/data/SE07.WAV", "RIFF" +
                                                     testkit::le32(static_cast<std::uint32_t>(std::min<std::uint64_t>(
                                                         0xFFFFFFFFu, std::uint64_t{claim} + body.size()))) +
                                                     body + held);
    testing::internal::CaptureStderr();
    LoadWAVE(&lpSSE_007, "data\\SE07.WAV");
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(lpSSE_007, nullptr);
    EXPECT_EQ(lpSSE_007->buffer_bytes(), held.size());
    EXPECT_EQ(std::string(static_cast<const char*>(lpSSE_007->sample_memory()), held.size()), held);
    // 401 bytes hold 200 whole 16-bit samples, doubled to 400 frames at 44100 Hz, while the buffer
    // keeps all 401 bytes.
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
  // Each case rebuilds SE02.WAV broken in one way, paired with the exact reason the warning must
  // give.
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
         // One 24-bit stereo frame needs 6 bytes; the 4 given hold none.
         testkit::write_file(file, testkit::wav_bytes({1, 2, 22050, 24}, "abcd"));
       },
       "holds no whole sample frame"},
  };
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
    // remove_all clears whatever the previous case left, whether link, folder or file, before the
    // next one is made.
    std::filesystem::remove_all(file);
    c.make();
    testing::internal::CaptureStderr();
    LoadWAVE(&lpSSE_002, "data\\SE02.WAV");
    const std::string err = testing::internal::GetCapturedStderr();
    // The whole stderr must be this one line, so no second message may accompany the failure.
    EXPECT_EQ(err, std::string("mokurin: sound data\\SE02.WAV ") + c.said + ": it stays silent\n");
    EXPECT_EQ(lpSSE_002, nullptr);
    EXPECT_EQ(Fire(Cue::confirm), -1);
  }
}

TEST_F(GameSound, WavPaddedPastTwoGibibytesPlaysInFull) {
  const std::string file = dir_ + "/data/SE07.WAV";
  // resize_file pads with zero bytes past the data chunk, so the file passes 2 GiB while its data
  // stays 8820 bytes and loads with no warning.
  std::filesystem::resize_file(file, (std::uintmax_t{2} << 30) + 4096);  // sparse: no disk is used
  SoundSetUp(nullptr);
  testing::internal::CaptureStderr();
  LoadWAVE(&lpSSE_007, "data\\SE07.WAV");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "");
  ASSERT_NE(lpSSE_007, nullptr);
  EXPECT_EQ(lpSSE_007->buffer_bytes(), 8820u);
  EXPECT_EQ(lpSSE_007->playable_frames(), 8820u);
  EXPECT_EQ(Fire(Cue::go), 0);
}

// --- through the replay runner -----------------------------------------------------------

std::vector<std::int16_t> read_output(const std::string& path) {
  const std::string d = file_data(path);
  std::vector<std::int16_t> s(d.size() / 2);
  // The data chunk's bytes are copied straight into 16-bit samples, two bytes each.
  std::memcpy(s.data(), d.data(), s.size() * 2);
  return s;
}

TEST(SoundReplay, HeadlessAudioHasTheMusicFromTheFirstFrameAndTheCues) {
  const std::string out = testkit::temp_dir() + "/out.wav";
  testkit::ReplayArgs a;
  a.frames = 60;
  a.keys = "10 Right down\n12 Right up\n";
  // Pressing Right in frame 10 must trace the menu cue on voice 0.
  a.extra = {"--audio", out};
  const auto r = testkit::run_replay(a);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // No "still alive" message means every sound object was released by the time the runner exited.
  EXPECT_EQ(r.err.find("still alive"), std::string::npos) << r.err;
  EXPECT_EQ(r.frame(10)["cues"], nlohmann::json::parse(R"([{"cue":"menu","voice":0}])"));
  const auto samples = read_output(out);
  ASSERT_EQ(samples.size(), 60 * kVideoFrame * 2);
  const std::vector<std::int16_t> frame1(samples.begin(), samples.begin() + kVideoFrame * 2);
  // The music is audible in the very first frame of output.
  EXPECT_FALSE(silent(frame1));
}

TEST(SoundReplay, AllSoundFilesMissingStillRunsAndExitsWithZero) {
  // The pictures are there (the game needs them to run), no sound file is.
  const std::string full = testkit::temp_dir();
  testkit::make_data_dir(full);
  const std::string dir = testkit::temp_dir();
  std::filesystem::create_directories(dir + "/data");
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
  // Without SE files the menu cue is still traced, but with voice -1, and the whole output is
  // silence.
  EXPECT_EQ(r.frame(5)["cues"], nlohmann::json::parse(R"([{"cue":"menu","voice":-1}])"));
  EXPECT_NE(r.err.find("data\\BGM.WAV is missing"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("still alive"), std::string::npos) << r.err;
  EXPECT_TRUE(silent(read_output(out)));
}

// The browser fetches the sounds after the first picture: at start-up they are not there yet, the
// game runs silent without a warning, and once they are loaded the cues and the music play.
TEST_F(GameSound, SoundsThatComeAfterStartUpAreLoadedThenAndPlay) {
  std::filesystem::rename(dir_ + "/data", dir_ + "/later");
  // In this mode missing files are not warned about at start-up; SoundLoadLate loads them once
  // they appear.
  sound::expect_files_later();
  testing::internal::CaptureStderr();
  Start();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "not there yet is no fault";
  EXPECT_EQ(lpSBGM_001, nullptr);
  EXPECT_EQ(Fire(Cue::correct), -1);
  std::filesystem::rename(dir_ + "/later", dir_ + "/data");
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
  SoundRelease();
  SoundSetUp(nullptr);
  testing::internal::CaptureStderr();
  SoundLoad();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("BGM.WAV is missing"), std::string::npos);
}

}  // namespace
